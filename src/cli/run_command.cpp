// tarnix run: the product's command line goes to the DOS emulator as the record screen's run
// command sends it; the hardware warnings the screen asks about are printed as warnings.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "operations/run.h"
#include "platform/screen/cp437.h"
#include "program/program_run.h"
#include "record/record_fields.h"
#include "record/record_text.h"
#include "services/command_runner.h"

namespace tarnix::cli {
namespace {

constexpr const char* kSwapException =
    "Swap exception occurred. You must exit to DOS to run this program.";

// The hardware the screen's questions warn of, told as warnings: "This program requires a
// mouse to play properly."
void print_warnings(const startup::ProgramRun& run) {
  for (const std::string& lacking :
       record::lacking_hardware(record::needs_of(run.engine), record::machine_of(run))) {
    std::fprintf(stderr, "tarnix run: warning: This program requires %s to play properly.\n",
                 screen::cp437_to_utf8(lacking).c_str());
  }
}

std::string failure_message(const std::string& fn, const operations::RunOutcome& outcome) {
  using operations::RunFailure;
  switch (*outcome.failure) {
    case RunFailure::unsafe_name:
      return "the library file name is not a plain file name";
    case RunFailure::not_installed:
    case RunFailure::subdirectory_gone:
      return fn + " is not installed";
    case RunFailure::no_run_command:
      return fn + " has no run command";
    case RunFailure::emulator_unavailable:
    case RunFailure::refused:
    case RunFailure::not_started:
      break;
  }
  return outcome.cause.empty() ? kSwapException : outcome.cause;
}

}  // namespace

void run_command(Session& session, const Arguments& args) {
  find_product(session, args.single_word("library file name"));
  startup::ProgramRun& run = session.run();
  const std::string fn = checked_fn(session);
  // As on the record screen: the screen and the directory come back after the product.
  run.runner.setrestscr(true);
  run.runner.setrestdir(true);
  run.runner.setems(true);
  operations::RunOutcome outcome;
  session.guarded([&] {
    outcome = operations::run_product(run, {.fn = fn,
                                            .command = record::field_text(run.engine, "RUNCOMMAND"),
                                            .starting = [&run] { print_warnings(run); }});
  });
  if (!outcome.warning.empty())
    std::fprintf(stderr, "tarnix run: %s\n", screen::cp437_to_utf8(outcome.warning).c_str());
  if (!outcome.ok()) throw CommandFailed{failure_message(fn, outcome)};
}

}  // namespace tarnix::cli
