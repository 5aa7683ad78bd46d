#include "maintenance/remove_all.h"

#include <string>

#include "maintenance/maint_steps.h"
#include "maintenance/remove_installed.h"
#include "operations/removal.h"
#include "platform/screen/screen.h"
#include "services/error_handlers.h"

namespace tarnix::maintenance {
namespace {

constexpr std::string_view kPressAnyKey = " Press any key to continue.";

// The screen's words for a refusal of the removal.
std::string refusal_message(const operations::ProgramDirectoryOutcome& refused) {
  using operations::ProgramDirectoryFailure;
  switch (*refused.failure) {
    case ProgramDirectoryFailure::root_directory:
      return "Sorry, can't delete the root directory.";
    case ProgramDirectoryFailure::no_product_table:
      return "Sorry, can't find the " + refused.cause + " file.";
    default:
      return "Sorry, can't delete a directory with this name.";
  }
}

bool warned_and_confirmed(startup::ProgramRun& run) {
  screen::Screen& screen = run.screen;
  screen.clear();
  run.colour("HI");
  screen.say(5, 25, "*****  WARNING!!  *****");
  for (int i = 0; i < 3; ++i) screen.bell();
  screen.say(7, 5, "This will delete ALL files in the \"" + run.text("EXEDIR") + "\" directory!");
  screen.say(8, 5, "Are you SURE you want to do this?");
  run.colour("NORM");
  return read_letter(run, "ANSR", "N", "YN") == "Y";
}

// The alternate file is closed first: the program's files go, that one among them.
void delete_program_directory(startup::ProgramRun& run) {
  run.screen.set_alternate(false);
  run.screen.close_alternate();
  // Files the program cannot delete keep the directory, as after DOS's own RD; the program
  // ends either way.
  (void)operations::remove_program_directory(run);
}

}  // namespace

RemoveAllResult remove_all(startup::ProgramRun& run) {
  if (const auto refused = operations::program_directory_refusal(run)) {
    tell_and_wait(run, refusal_message(*refused) + std::string(kPressAnyKey));
    return RemoveAllResult::Refused;
  }
  gremove(run);
  if (!warned_and_confirmed(run)) return RemoveAllResult::Declined;
  delete_program_directory(run);
  run.screen.set_colour("w/n");
  run.screen.clear();
  throw services::ProgramEnd{0};
}

}  // namespace tarnix::maintenance
