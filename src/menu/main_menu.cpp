/*
 * Draws the main menu, reads one selection and runs the routine behind it, over and over. The same
 * table supplies the lines drawn, the keys accepted and the routine called, so a new entry is made
 * in one place. The opening steps run once and lead into a loop without an exit condition; it ends
 * by an exception, such as the one leave throws. CHOICE carries the selection, while Esc is seen
 * through the last key.
 */
#include "menu/main_menu.h"

#include <string>

#include "host/dos.h"
#include "maintenance/maintenance_menu.h"
#include "menu/copy_disks.h"
#include "menu/lookups.h"
#include "menu/type_picker.h"
#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "program/frame.h"
#include "program/menu_lines.h"
#include "program/title_box.h"
#include "reports/about_screen.h"
#include "reports/reports_menu.h"
#include "services/error_handlers.h"
#include "startup/edition.h"
#include "startup/game_opening.h"
#include "startup/program_start.h"

namespace tarnix::menu {
namespace {

// An entry without an action, here R, is the request to leave: dispatch tests for the null
// pointer.
constexpr MenuLine menu_lines[] = {
    {5, "1  Program name lookup", name_lookup},
    {6, "2  Vendor lookup", vendor_lookup},
    {7, "3  Program type lookup", type_lookup},
    {8, "4  Program file name lookup", file_name_lookup},
    {9, "5  Products produced after a date", release_date_lookup},
    {10, "6  Recent changes", change_date_lookup},
    {11, "7  Browse entire directory by type of product", type_browse},
    {12, "8  Free text search", free_text_search},
    {13, "9  Maintenance (delete, index, etc.)", maintenance::gmaint},
    {14, "0  Documentation, reports, and data conversion", reports::creport},
    {16, "H  About this program", reports::custhelp},
    {17, "R  Return (exit this program)"},
};

constexpr char hidden_selection = '\xC8';  // character 200, typed as Alt+200

// The selection field accepts the listed keys, and character 200 when UPDATE is false.
std::string selection_validation(bool update) {
  std::string accepted = menu_keys(menu_lines);
  // Dispatch does not look at UPDATE itself, so this validation is what keeps the hidden selection
  // out while UPDATE is true.
  if (!update) accepted += hidden_selection;
  return "choice$'" + accepted + "'";
}

}  // namespace

std::string read_selection(startup::ProgramRun& run) {
  // With R preset, Enter alone leaves the program.
  run.set_text("CHOICE", "R");
  run.screen.say(19, 5, "Enter selection:");
  screen::Form form(run.screen, run.engine);
  form.get(19, 22, "CHOICE", "!", selection_validation(run.flag("UPDATE")));
  // Keys typed ahead during the previous action must not answer this prompt.
  run.screen.keys().clear_typeahead();
  form.read();
  return run.text("CHOICE");
}

namespace {

void dispatch(startup::ProgramRun& run, const std::string& choice) {
  const MenuLine* line = chosen_line(menu_lines, choice);
  // Esc is tested before the entry counts, because CHOICE may still hold a valid key such as the
  // preset R. No other key may be read between the form and this test. Since leave does not
  // return, the next line never calls a null action.
  if (run.screen.keys().lastkey() == screen::key::Esc || (line && !line->action)) leave(run);
  if (line) return line->action(run);
  if (choice.starts_with(hidden_selection)) copy_files_to_disks(run);
}

}  // namespace

void draw_main_menu(startup::ProgramRun& run) {
  draw_titled_frame(run);
  const std::string title = run.text("TITLE") + run.text("CNOTICE");
  run.colour("HI");
  run.screen.say(1, center(title), title);
  run.colour("NORM");
  run.set_text("TITLE2", run.own_edition ? std::string_view() : startup::edition::contact_line);
  const std::string contact = run.text("TITLE2");
  run.screen.say(2, center(contact), contact);
  draw_menu_lines(run.screen, menu_lines);
}

void menu_pass(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GAME");
  draw_main_menu(run);
  dispatch(run, read_selection(run));
}

void menu_loop(startup::ProgramRun& run) {
  for (;;) menu_pass(run);
}

void games(startup::ProgramRun& run, std::optional<std::string> color) {
  services::ProcedureScope scope(run, "GAMES");
  startup::games_prologue(run, std::move(color));
  game(run);
}

void game(startup::ProgramRun& run) {
  startup::game_opening(run);
  menu_loop(run);
}

// The drive is restored before the directory, because DOS takes a path without a drive letter on
// the current drive.
void leave(startup::ProgramRun& run) {
  run.screen.clear();
  run.dos.setdrv(run.text("STARTDRIVE"));
  // The user's start directory may have gone meanwhile; the program ends either way.
  (void)run.dos.cd(run.text("STARTDIR"));
  run.screen.set_colour("w/n");
  // Clearing again after the colour change repaints the whole screen in "w/n".
  run.screen.clear();
  run.screen.refresh();
  throw services::ProgramEnd{0, {}};
}

}  // namespace tarnix::menu
