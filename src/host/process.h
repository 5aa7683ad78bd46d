#pragma once
// Starting a host program with an argument vector (never through a shell) and waiting for it.
// A child that does not inherit the terminal starts in a session of its own, without a
// controlling terminal, so a prompt it would put on /dev/tty fails at once instead of waiting
// behind the screen. Whatever the child does, the terminal's modes (echo, raw mode) are put
// back as they were before it started.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/confinement.h"
#include "host/process_environment.h"

namespace tarnix::host {

struct ProcessSpec {
  std::vector<std::string> argv;           // argv[0] is a path or a name found on PATH
  std::string working_dir;                 // "" keeps the current one
  std::optional<std::string> stdin_path;   // else /dev/null, or the terminal with inherit_stdio
  std::optional<std::string> stdin_bytes;  // fed through a memory file (wins over stdin_path)
  bool capture_output = false;             // stdout and stderr together into ProcessResult::output
  // With capture_output: at most this many bytes are read; a child that writes more is killed
  // (with all it started) as soon as the bound is passed, and output_cut is set.
  std::optional<std::size_t> output_limit;
  std::optional<std::string> output_path;  // else /dev/null (when not captured or inherited)
  bool inherit_stdio = false;              // the child gets the program's terminal
  // The variables the child starts with (its PATH finds argv[0]); null: this process's.
  const ProcessEnvironment* environment_base = nullptr;
  std::vector<std::pair<std::string, std::string>> environment;  // added or replaced
  int timeout_seconds = 0;  // > 0: the child is killed after that long (exit 128 + SIGKILL)
  std::optional<Confinement> confinement;  // what the child may reach, where the kernel can say
  // The child gets a network namespace of its own (with no interface but a loopback that is
  // down), where the kernel lets this user make one; else it keeps the host's network.
  bool private_network = false;
};

struct ProcessResult {
  int start_error = 0;   // errno of a failed start (ENOENT, ENOMEM, ...); 0 when it started
  int exit_status = -1;  // exit code; 128 + signal when killed
  std::string output;
  bool output_cut = false;  // output_limit was passed: `output` holds its first bytes only
};

ProcessResult run_process(const ProcessSpec& spec);

// From now on SIGINT, SIGTERM and SIGHUP that arrive while a child in a session of its own is
// waited for are passed on to that child's session instead of ending the program, so the child
// ends with it and the program can undo what the child left; at any other time they end the
// program as before. For the scripting commands, which run without the screen's handlers.
void pass_interrupts_to_children();
// The signal passed on since then (0 when none).
int interrupt_passed_on();

// The full path of an executable: a name with "/" is taken as is; others are looked up on PATH.
std::optional<std::string> find_program(std::string_view name);
// The same, on the PATH of `env`.
std::optional<std::string> find_program(std::string_view name, const ProcessEnvironment& env);

}  // namespace tarnix::host
