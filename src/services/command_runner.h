#pragma once
// The command runner: runs one DOS command line through the host's command interpreter, in the
// program's own process, and restores the screen and the current drive and directory when its
// settings say so. There is no conventional memory to give up on Linux; the memory swapping of
// a DOS program is replaced by running the command and waiting, and the arguments, settings,
// order of steps and result codes stay.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/emulator.h"
#include "platform/screen/screen.h"
#include "platform/table/value.h"

namespace tarnix::host {
class CommandInterpreter;
class Dos;
}  // namespace tarnix::host

namespace tarnix::services {

namespace runner_status {
constexpr int ran = 0;
constexpr int interpreter_not_found = 6;  // no emulator (or unzip) to run the command with
constexpr int no_memory = 19;             // the system refused to start it for lack of memory
constexpr int screen_not_saved = 20;      // nothing was done
constexpr int no_display = 1000;          // no graphical display to show the emulator on
constexpr int refused = 1001;             // a product's subdirectory reaches outside itself
}  // namespace runner_status

// PARKEXCL's arguments once sorted by type and position.
struct ParkArguments {
  std::string locations;  // at most 254 characters
  std::optional<double> memory_kb;
  std::string command;  // at most 126 characters
};

// Sorts arguments by type and position: a first text is the location list, a first or second
// number the memory to free, the second or third text the command line. Texts lose leading
// and trailing blanks and tabs, then are cut to their limits.
ParkArguments sort_park_arguments(std::span<const table::Value> args);
// What reaches the interpreter: up to a carriage return, line feeds dropped, at most 123.
std::string command_tail(std::string_view command);

// What the runner puts back after a command: the screen (when restoring it is on), the drive
// and the directory.
struct ParkedState {
  std::optional<screen::SavedScreen> screen;
  std::string drive;
  std::string directory;
};

class CommandRunner {
 public:
  CommandRunner(host::CommandInterpreter& interpreter, host::Dos& dos, screen::Screen& screen);

  // PARKEXCL with the program's arguments; returns 0 or a runner_status code.
  int parkexcl(std::span<const table::Value> args);
  int parkexcl(std::string_view locations, std::optional<double> memory_kb,
               std::string_view command);
  // The usual call: empty location list, no memory figure.
  int run(std::string_view command) { return parkexcl({}, std::nullopt, command); }
  // A product's command line, with the same steps, sent whole to the DOS emulator (with the
  // current directory as its C:) instead of the interpreter. Returns 0 or a runner_status
  // code (runner_status::no_display too); failure() then names the cause.
  // `options` says what the user allowed the product (the network) and where its captures go.
  int run_product(std::string_view command, const host::ProductRunOptions& options = {});
  // The steps around a command, for a caller that does the command's work itself (unpacking an
  // archive) and keeps what the user sees as it is around a command line: before, the screen
  // is saved when restoring is on (std::bad_alloc when it cannot be), the cursor shown and
  // the screen brought up to date; after, the drive, directory and screen are put back as the
  // settings say and the terminal shows the program's display again.
  ParkedState before_command();
  void after_command(const ParkedState& parked);
  // Why the last command could not be started, in words ("" when it was).
  const std::string& failure() const;

  // SETRESTSCR / SETRESTDIR (no argument: off) and SETEMS (no argument: on); each returns 0.
  // A flag is a logical, or a number (non-zero is on).
  int setrestscr(std::span<const table::Value> args);
  int setrestdir(std::span<const table::Value> args);
  int setems(std::span<const table::Value> args);
  void setrestscr(bool on) { restore_screen_ = on; }
  void setrestdir(bool on) { restore_directory_ = on; }
  void setems(bool on) { expanded_memory_ = on; }

  bool restores_screen() const { return restore_screen_; }
  bool restores_directory() const { return restore_directory_; }
  bool expanded_memory_allowed() const { return expanded_memory_; }
  // The tail the last call passed on (for tests and diagnostics).
  const std::string& last_tail() const { return last_tail_; }

 private:
  int park(std::string_view command, const host::ProductRunOptions* product);

  host::CommandInterpreter& interpreter_;
  host::Dos& dos_;
  screen::Screen& screen_;
  bool restore_screen_ = false;
  bool restore_directory_ = false;
  bool expanded_memory_ = true;
  std::string last_tail_;
};

}  // namespace tarnix::services
