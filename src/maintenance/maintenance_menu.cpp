#include "maintenance/maintenance_menu.h"

#include <string>
#include <string_view>

#include "maintenance/installed_list.h"
#include "maintenance/remove_installed.h"
#include "maintenance/maint_steps.h"
#include "maintenance/remove_all.h"
#include "program/title_box.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "services/error_handlers.h"
#include "startup/standard_indexes.h"

namespace tarnix::maintenance {
namespace {

constexpr std::string_view kSubtitle = "Directory and Program Maintenance";

void draw_menu(startup::ProgramRun& run) {
  screen::Screen& screen = run.screen;
  screen.clear();
  screen.box(0, 0, 24, 79, screen::double_frame);
  menu::titlebox(screen, 2);
  run.colour("HI");
  const std::string title = run.text("TITLE");
  screen.say(1, menu::center(title), title);
  screen.say(2, menu::center(run.text("TITLET")), run.text("TITLET"));
  run.colour("NORM");
  screen.say(5, 11, "1  Reindex the directory database (if look-ups don't work)");
  screen.say(6, 11, "2  List installed programs");
  screen.say(7, 11, "3  Delete all installed programs (in this directory only)");
  screen.say(8, 11, "4  Delete all installed programs AND this program from hard disk");
  screen.say(10, 11, "R  Return (to main menu)");
  screen.say(12, 5, "Enter selection:");
}

// Runs the chosen action; false when the user leaves the menu.
bool run_choice(startup::ProgramRun& run, const std::string& choice) {
  if (choice == "1") {
    startup::cindex(run);
  } else if (choice == "2") {
    glist(run);
  } else if (choice == "3") {
    gremove(run);
  } else if (choice == "4") {
    remove_all(run);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void gmaint(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GMAINT");
  OwnVariables own(run, {"CHOICE", "TITLET", "ANSR"});
  run.set_text("TITLET", kSubtitle);
  for (;;) {
    draw_menu(run);
    const std::string choice = read_letter(run, "CHOICE", "R", "1234R");
    if (run.screen.keys().lastkey() == screen::key::Esc) return;
    if (!run_choice(run, choice)) return;
  }
}

}  // namespace tarnix::maintenance
