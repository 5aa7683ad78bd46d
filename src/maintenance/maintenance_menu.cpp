/*
 * Runs the maintenance menu as a loop around one table: kLines supplies the text that is drawn,
 * the keys that read_letter is given and the action that is called. When an action returns, the
 * menu is drawn again; Esc or a line without an action leaves it.
 */
#include "maintenance/maintenance_menu.h"

#include <string>
#include <string_view>

#include "maintenance/installed_list.h"
#include "maintenance/maint_steps.h"
#include "maintenance/remove_all.h"
#include "maintenance/remove_installed.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "program/menu_lines.h"
#include "services/error_handlers.h"
#include "startup/standard_indexes.h"

namespace tarnix::maintenance {
namespace {

constexpr std::string_view kSubtitle = "Directory and Program Maintenance";

// Drops the result of remove_all so that the call fits the table's action type; a refusal and a
// declined warning both lead back to the menu.
void remove_all_products_and_program(startup::ProgramRun& run) {
  remove_all(run);
}

constexpr menu::MenuLine kLines[] = {
    {5, "1  Reindex the directory database (if look-ups don't work)", startup::cindex},
    {6, "2  List installed programs", glist},
    {7, "3  Delete all installed programs (in this directory only)", gremove},
    {8, "4  Delete all installed programs AND this program from hard disk",
     remove_all_products_and_program},
    {10, "R  Return (to main menu)"},
};

void draw_menu(startup::ProgramRun& run) {
  menu::draw_menu_frame(run, {run.text("TITLE"), run.text("TITLET")});
  menu::draw_menu_lines(run.screen, kLines);
  run.screen.say(12, 5, "Enter selection:");
}

}  // namespace

void gmaint(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GMAINT");
  // TITLET is in the list so that the subtitle set below does not replace the caller's.
  OwnVariables own(run, {"CHOICE", "TITLET", "ANSR"});
  run.set_text("TITLET", kSubtitle);
  for (;;) {
    draw_menu(run);
    const std::string choice = read_letter(run, "CHOICE", "R", menu::menu_keys(kLines));
    if (run.screen.keys().lastkey() == screen::key::Esc) return;
    const menu::MenuLine* line = menu::chosen_line(kLines, choice);
    // R has no action in the table, so choosing it returns here.
    if (line == nullptr || line->action == nullptr) return;
    line->action(run);
  }
}

}  // namespace tarnix::maintenance
