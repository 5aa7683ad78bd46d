#pragma once
// The backend on a real terminal, through ncursesw: code page 437 shown as Unicode, DOS colours
// on the terminal's colours, keys decoded from the terminal's bytes into DOS codes.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/screen/backend.h"

namespace tarnix::screen {

struct TerminalOptions {
  std::string tty_path = "/dev/tty";  // "" uses standard input and output
  bool monochrome = false;            // forced monochrome ("/M", NO_COLOR)
  int escape_delay_ms = 25;           // how long Esc waits for the rest of a sequence
  bool handle_signals = true;         // restore the terminal on SIGINT, SIGTERM, SIGHUP
  std::string terminal_type;          // the terminal's TERM; "" is taken as "xterm"
};

// Thrown by read_key when the user leaves with Esc, q or Ctrl+C while the terminal is too
// small to show the screen; the program ends (the backend restores the terminal).
struct TerminalTooSmall : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal; throws std::runtime_error when there is none.
  explicit TerminalBackend(TerminalOptions options = {});
  ~TerminalBackend() override;  // restores the terminal
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void flush(const CellBuffer& buffer, CursorState cursor) override;
  void bell() override;
  bool has_colour() const override;
  std::optional<KeyPress> read_key(std::optional<std::chrono::milliseconds> timeout) override;
  void discard_typeahead() override;
  void suspend() override;
  void resume() override;
  std::pair<int, int> size() const override;
  void flush_grid(const Grid& grid, CursorState cursor) override;
  void set_mouse(bool on) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarnix::screen
