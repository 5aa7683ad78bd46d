/*
 * Takes one listing of the current directory, prints its directory entries as a continuous run of
 * padded names, then holds the screen for a key.
 */
#include "maintenance/installed_list.h"

#include <string>

#include "host/dos.h"
#include "maintenance/maint_steps.h"
#include "operations/directory_listing.h"
#include "platform/screen/screen.h"
#include "services/error_handlers.h"

namespace tarnix::maintenance {
namespace {

// Pads but never cuts: "ED" gains eight blanks, while "PROGRAMS.OLD" keeps its twelve characters
// and shifts later names by two columns.
std::string padded_name(const std::string& name) {
  std::string shown = name;
  if (shown.size() < 10) shown.resize(10, ' ');
  return shown;
}

}  // namespace

void glist(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GLIST");
  OwnVariables own(run, {"GAMECOUNT", "ITEM", "M"});
  screen::Screen& screen = run.screen;
  screen.clear();
  run.colour("HI");
  screen.say(2, 5, "The following program files are installed on your hard disk.");
  run.colour("NORM");
  screen.qout("");
  screen.qout("");
  const auto listing = operations::list_current_directory(run.dos);
  for (const operations::ListedEntry& entry : listing) {
    // qqout starts no new line, so the padding alone separates names.
    if (entry.attributes.starts_with('D')) screen.qqout(padded_name(entry.name));
  }
  screen.qout("");
  screen.qout("Strike any key to continue...");
  wait_for_key(run);
}

}  // namespace tarnix::maintenance
