#pragma once
// Puts the terminal back when the program is ended by a signal or leaves through exit():
// the terminal modes saved at start and the sequences that leave full-screen mode.
#include <termios.h>

#include <string>

namespace tarnix::screen {

class TerminalRestore {
 public:
  // Remembers what to restore and installs an exit hook and, when `handle_signals`, handlers
  // for SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT (an uncaught exception) and the crash
  // signals nobody else handles, and SIGTSTP (the terminal is given back while the program is
  // stopped). One terminal at a time.
  // `leave_sequence` ends full-screen mode, `enter_sequence` enters it again (after a stop by
  // job control); the terminal's current modes are the program's.
  TerminalRestore(int fd, const termios& saved, std::string leave_sequence,
                  std::string enter_sequence, bool handle_signals);
  ~TerminalRestore();  // removes the handlers
  TerminalRestore(const TerminalRestore&) = delete;
  TerminalRestore& operator=(const TerminalRestore&) = delete;

  // Arms or disarms the restore (disarmed while a child program has the terminal).
  void set_armed(bool armed);

  // The read end of a pipe that becomes readable when the window size changed.
  int resize_fd() const;

 private:
  bool handle_signals_;
};

}  // namespace tarnix::screen
