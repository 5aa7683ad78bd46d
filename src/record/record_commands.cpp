// Delete, run, install, help and the additional information of the record screen.
#include "record/record_commands.h"

#include "operations/removal.h"
#include "operations/run.h"
#include "platform/screen/memo_viewer.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/menu_input.h"
#include "program/program_run.h"
#include "record/installed.h"
#include "record/installer.h"
#include "record/product_removal.h"
#include "record/prompts.h"
#include "record/record_fields.h"
#include "record/record_text.h"
#include "record/text_file_list.h"
#include "services/error_handlers.h"

namespace tarnix::record {
namespace {

constexpr const char* kSwapException =
    "Swap exception occurred. You must exit to DOS to run this program.";

void remove_installation(startup::ProgramRun& run, const std::string& fn) {
  run.screen.clear();
  run.screen.say(10, 5, "Wait while program is removed from hard disk.");
  run.screen.refresh();
  write_removal_answers(run);
  // What stays (a read-only or hidden file) keeps the product installed, which the record
  // screen shows when it is drawn again.
  (void)operations::remove_product(run, {fn});
}

// Asks each hardware warning in turn; false as soon as one is not answered Y.
bool accept_warnings(startup::ProgramRun& run) {
  for (const std::string& lacking : lacking_hardware(needs_of(run.engine), machine_of(run))) {
    run.screen.clear_to_bottom(23, 0);
    run.screen.say(23, 0, hardware_warning_line(lacking));
    if (!ask_yes_no(run, 24, 0, kWarningSecondLine)) return false;
  }
  return true;
}

// The failures of the runner itself; the others (the subdirectory gone meanwhile) end silently.
bool shown_as_swap_failure(operations::RunFailure failure) {
  using operations::RunFailure;
  return failure == RunFailure::emulator_unavailable || failure == RunFailure::refused ||
         failure == RunFailure::not_started;
}

void start_product(startup::ProgramRun& run, const std::string& fn) {
  const operations::RunOutcome outcome = operations::run_product(
      run, {.fn = fn,
            .command = field_text(run.engine, "RUNCOMMAND"),
            .blank_opens_prompt = true,
            .starting = [&run] {
              run.screen.clear();
              run.screen.say(12, 5, "Wait while program is loaded.");
              run.screen.say(13, 5, " ");
              run.screen.refresh();  // the message stays in view while the product runs
            }});
  if (!outcome.failure || !shown_as_swap_failure(*outcome.failure)) return;
  // A missing emulator or display, or a subdirectory that reaches outside itself, is named
  // instead of the swap message.
  run.screen.clear();
  run.screen.say(5, 5, outcome.cause.empty() ? kSwapException : outcome.cause);
  run.screen.say(6, 5, "Press any key to continue...");
  startup::wait_for_key(run);
}

}  // namespace

void delete_product(startup::ProgramRun& run) {
  run.colour("NORM");
  run.screen.say(23, 1, std::string(78, ' '));
  const std::string fn = current_fn(run);
  if (!installed(run, fn)) {
    run.screen.say(
        23, 1, "This program is not installed. Strike any key to continue." + std::string(21, ' '));
    startup::wait_for_key(run);
    return;
  }
  if (!ask_yes_no(run, 23, 1, "Delete this program from your hard disk? (Y/N)")) return;
  remove_installation(run, fn);
}

void run_product(startup::ProgramRun& run) {
  const std::string fn = current_fn(run);
  if (!installed(run, fn)) return;
  const screen::SavedScreen dirscreen = run.screen.save();
  if (accept_warnings(run)) start_product(run, fn);
  run.screen.restore(dirscreen);
}

void install_product(startup::ProgramRun& run) {
  const std::string fn = current_fn(run);
  if (installed(run, fn)) return;
  const screen::SavedScreen dirscreen = run.screen.save();
  run.screen.clear();
  ginstall(run, fn);
  run.screen.restore(dirscreen);
}

void help_on_program(startup::ProgramRun& run) {
  const std::string fn = current_fn(run);
  if (!installed(run, fn)) return;
  show_text_files(run, fn, field_text(run.engine, "DOCFILE"));
}

void read_additional_information(startup::ProgramRun& run) {
  run.colour("REVERSE");
  screen::memoedit(run.screen, field_text(run.engine, "ADVERT"),
                   {.top = 15, .left = 3, .bottom = 22, .right = 76, .editable = false});
  run.colour("NORM");
}

}  // namespace tarnix::record
