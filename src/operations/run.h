#pragma once
// Running an installed product: its command line goes whole to the DOS emulator through the
// command runner (which keeps the screen and directory as its settings say), with the product's
// subdirectory current and as the emulator's C:, and the program directory current again after.
#include <functional>
#include <optional>
#include <string>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

struct RunRequest {
  std::string fn{};       // the library file name: the subdirectory FN of the program directory
  std::string command{};  // the product's run command, as stored
  // A blank command starts the emulator's own prompt (the record screen); otherwise it is
  // refused as no_run_command.
  bool blank_opens_prompt = false;
  // Called once every check has passed, just before the product starts.
  std::function<void()> starting{};
};

enum class RunFailure {
  unsafe_name,           // fn is not a plain DOS name
  not_installed,         // no subdirectory FN (or a link) in which a file can be made
  no_run_command,        // the command is blank and blank_opens_prompt is off
  emulator_unavailable,  // no emulator program or no display (cause: the reason in words)
  subdirectory_gone,     // FN could not be made current: nothing ran
  refused,               // a link or special file in the subdirectory (cause: the runner's text)
  not_started,           // the runner could not start it (cause: its words, "" when none)
};

struct RunOutcome {
  std::optional<RunFailure> failure;
  std::string cause;    // code page 437 text; "" when there is none
  int status = 0;       // the runner's result: 0 or a runner_status code
  int errorlevel = 0;   // what the product left when it ran
  std::string warning;  // what the walls around the emulator lack here ("" once said)
  bool ok() const { return !failure; }
};

// Expects the program directory to be current and leaves it current.
RunOutcome run_product(startup::ProgramRun& run, const RunRequest& request);

}  // namespace tarnix::operations
