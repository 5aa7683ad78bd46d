/*
 * Takes a run request through its checks and then gives the command to the runner with the
 * product's subdirectory current. The first check that fails ends the run with its RunFailure. The
 * name is checked before it is used to look for the subdirectory. The runner options are collected
 * while the program directory is still current, so they must stay ahead of the change of
 * directory.
 */
#include "operations/run.h"

#include <string>
#include <utility>

#include "host/command_interpreter.h"
#include "host/command_line.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/emulator.h"
#include "operations/installed.h"
#include "operations/network.h"
#include "operations/operation.h"
#include "program/program_run.h"
#include "services/command_runner.h"

namespace tarnix::operations {
namespace {

bool is_blank(std::string_view command) {
  // An empty command also gives npos, so it counts as blank.
  return command.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Refusals made before the runner is called keep status 0, so only `failure`, not `status`, tells
// whether the product ran.
RunOutcome not_run(RunFailure failure, std::string cause = {}, int status = 0) {
  RunOutcome outcome;
  outcome.failure = failure;
  outcome.cause = std::move(cause);
  outcome.status = status;
  return outcome;
}

// Meant for nonzero results: any status without a case of its own, even 0, becomes not_started.
RunFailure failure_of(int status) {
  switch (status) {
    case services::runner_status::refused:
      return RunFailure::refused;
    case services::runner_status::interpreter_not_found:
    case services::runner_status::no_display:
      return RunFailure::emulator_unavailable;
    default:
      return RunFailure::not_started;
  }
}

}  // namespace

RunOutcome run_product(startup::ProgramRun& run, const RunRequest& request) {
  announce(run, "run");
  const std::string& fn = request.fn;
  if (!host::is_plain_dos_name(fn)) return not_run(RunFailure::unsafe_name);
  if (!installed(run, fn)) return not_run(RunFailure::not_installed);
  if (!request.blank_opens_prompt && is_blank(request.command))
    return not_run(RunFailure::no_run_command);
  const host::Emulator& emulator = run.interpreter.emulator();
  if (const int ready = emulator.readiness(); ready != host::emulator_status::started)
    return not_run(RunFailure::emulator_unavailable, emulator.unavailable_reason(ready));
  // Read while the program directory is current: the edition's table names the user's folder.
  const host::ProductRunOptions options{fn, network_allowed(run, fn),
                                        captures_folder(run, fn).string()};
  if (request.starting) request.starting();
  InSubdirectory in_subdirectory(run, fn);
  // The emulator's C: is the current directory: when the subdirectory went away meanwhile, the
  // product is not installed any more and nothing runs (the program directory would be C:).
  if (!host::equals_ignore_case(run.dos.curdir(), install_directory(run, fn).substr(1)))
    return not_run(RunFailure::subdirectory_gone);
  const int status = run.runner.run_product(request.command, options);
  if (status != 0) return not_run(failure_of(status), run.runner.failure(), status);
  // `failure` stays empty here, so ok() is true even when the product left a nonzero errorlevel.
  RunOutcome started;
  started.warning = run.interpreter.warning();
  started.errorlevel = run.interpreter.errorlevel();
  return started;
}

}  // namespace tarnix::operations
