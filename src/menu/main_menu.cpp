#include "menu/main_menu.h"

#include <array>
#include <string>

#include "host/dos.h"
#include "maintenance/maintenance_menu.h"
#include "menu/copy_disks.h"
#include "program/frame.h"
#include "menu/lookups.h"
#include "program/title_box.h"
#include "menu/type_picker.h"
#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "reports/reports_menu.h"
#include "reports/about_screen.h"
#include "services/error_handlers.h"
#include "startup/edition.h"
#include "startup/game_opening.h"
#include "startup/program_start.h"

namespace tarnix::menu {
namespace {

struct MenuEntry {
  int row;
  const char* text;
};

constexpr std::array<MenuEntry, 12> menu_entries{{
    {5, "1  Program name lookup"},
    {6, "2  Vendor lookup"},
    {7, "3  Program type lookup"},
    {8, "4  Program file name lookup"},
    {9, "5  Products produced after a date"},
    {10, "6  Recent changes"},
    {11, "7  Browse entire directory by type of product"},
    {12, "8  Free text search"},
    {13, "9  Maintenance (delete, index, etc.)"},
    {14, "0  Documentation, reports, and data conversion"},
    {16, "H  About this program"},
    {17, "R  Return (exit this program)"},
}};

constexpr int entry_column = 11;
constexpr char hidden_selection = '\xC8';  // character 200, typed as Alt+200

// The selection field accepts the listed keys, and character 200 when UPDATE is false.
std::string selection_validation(bool update) {
  std::string accepted = "1234567890HR";
  if (!update) accepted += hidden_selection;
  return "choice$'" + accepted + "'";
}

}  // namespace

std::string read_selection(startup::ProgramRun& run) {
  run.set_text("CHOICE", "R");
  run.screen.say(19, 5, "Enter selection:");
  screen::Form form(run.screen, run.engine);
  form.get(19, 22, "CHOICE", "!", selection_validation(run.flag("UPDATE")));
  run.screen.keys().clear_typeahead();
  form.read();
  return run.text("CHOICE");
}

namespace {

void dispatch(startup::ProgramRun& run, const std::string& choice) {
  const char c = choice.empty() ? ' ' : choice[0];
  if (run.screen.keys().lastkey() == screen::key::Esc || c == 'R') leave(run);
  switch (c) {
    case '6':
      return change_date_lookup(run);
    case '5':
      return release_date_lookup(run);
    case hidden_selection:
      return copy_files_to_disks(run);
    case '7':
      return type_browse(run);
    case '0':
      return reports::creport(run);
    case 'H':
      return reports::custhelp(run);
    case '8':
      return free_text_search(run);
    case '9':
      return maintenance::gmaint(run);
    case '1':
      return name_lookup(run);
    case '4':
      return file_name_lookup(run);
    case '3':
      return type_lookup(run);
    case '2':
      return vendor_lookup(run);
    default:
      return;
  }
}

}  // namespace

void draw_main_menu(startup::ProgramRun& run) {
  draw_titled_frame(run);
  const std::string title = run.text("TITLE") + run.text("CNOTICE");
  run.colour("HI");
  run.screen.say(1, center(title), title);
  run.colour("NORM");
  run.set_text("TITLE2", startup::edition::contact_line);
  const std::string contact = run.text("TITLE2");
  run.screen.say(2, center(contact), contact);
  for (const MenuEntry& entry : menu_entries) run.screen.say(entry.row, entry_column, entry.text);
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

void leave(startup::ProgramRun& run) {
  run.screen.clear();
  run.dos.setdrv(run.text("STARTDRIVE"));
  // The user's start directory may have gone meanwhile; the program ends either way.
  (void)run.dos.cd(run.text("STARTDIR"));
  run.screen.set_colour("w/n");
  run.screen.clear();
  run.screen.refresh();
  throw services::ProgramEnd{0, {}};
}

}  // namespace tarnix::menu
