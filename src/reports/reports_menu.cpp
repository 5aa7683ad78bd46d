/*
 * Runs the reports menu as a loop over one table of lines, which supplies the drawing, the
 * accepted keys and the action to call. The two conversions and the disk report share one path
 * that asks for the scope, shows a message and writes the file, while the README choices first
 * check that the file exists. File work that can fail mostly goes through the services' attempt
 * wrapper. After an action returns, the menu is drawn afresh.
 */
#include "reports/reports_menu.h"

#include <string>
#include <string_view>

#include "host/dos.h"
#include "operations/reports.h"
#include "platform/screen/keys.h"
#include "platform/screen/memo_viewer.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/menu_lines.h"
#include "reports/report_steps.h"
#include "reports/type_report.h"
#include "services/error_handlers.h"

namespace tarnix::reports {
namespace {

// Esc does not cancel the question: the letter shown in the field is taken.
operations::ReportScope ask_library_only(startup::ProgramRun& run) {
  // The question goes on row 15, where the menu has its selection prompt, so it appears beneath
  // the menu lines still on the screen.
  run.screen.say(15, 5, "Include only products in Library (L), or all products (A)?");
  return read_letter(run, "ANSR", "L", "AL") == "L" ? operations::ReportScope::library
                                                    : operations::ReportScope::all;
}

// The question, then `message` in view while `write` makes the file. A failed write goes to
// the open-error handler with the file's name; a retry writes the file again from the start.
template <class Write>
void write_after_question(startup::ProgramRun& run, std::string_view message, Write&& write) {
  // The scope is settled before the attempt starts, so a retry reuses the same request and does
  // not ask again. The question also has to come before the clear, which would otherwise wipe it.
  const operations::ReportRequest request{ask_library_only(run)};
  run.screen.clear();
  run.screen.say(5, 5, message);
  run.screen.refresh();
  services::attempt(run, [&] { write(run, request); });
}

void report_by_disk(startup::ProgramRun& run) {
  write_after_question(run, "Creating report by disk number to file \"DISKLIST.TXT\"",
                       operations::disk_report);
}

bool readme_found(startup::ProgramRun& run) {
  // When the file is absent, the message is shown and a key awaited here, so callers simply return
  // on false.
  if (run.dos.file_exists("readme")) return true;
  run.screen.clear();
  run.screen.say(5, 5, "Sorry, can't find the README file. Press any key to continue.");
  wait_for_key(run);
  return false;
}

void print_readme(startup::ProgramRun& run) {
  if (readme_found(run)) services::attempt(run, [&] { run.dos.copy_file("README", "PRN"); });
}

// The viewer allows editing, but what it gives back is dropped: the file never changes.
void read_readme(startup::ProgramRun& run) {
  if (!readme_found(run)) return;
  screen::Screen& screen = run.screen;
  screen.clear();
  run.colour("REVERSE");
  screen.say(24, 28, "Press <Esc> key to exit.");
  run.colour("NORM");
  // The text passes through the variable M, which creport lists among its own variables.
  run.set_text("M", run.dos.read_text("README"));
  screen::memoedit(screen, run.text("M"),
                   {.top = 1, .left = 0, .bottom = 22, .right = 79, .editable = true});
}

void convert_to_columns(startup::ProgramRun& run) {
  write_after_question(run, "Creating columnar ASCII format file \"DATABASE.COL\"",
                       operations::convert_columns);
}

void convert_to_delimited(startup::ProgramRun& run) {
  write_after_question(run, "Copying database to delimited file \"DATABASE.DEL\"",
                       operations::convert_delimited);
}

// Each entry holds a screen row, the text and the function to run. The last one has no function,
// and creport takes that as the choice to leave, so a new entry without an action would also end
// the menu.
constexpr menu::MenuLine kLines[] = {
    {6, "1  Files, dates, disk#s, and descriptions by type", disklist},
    {7, "2  Files by disk number", report_by_disk},
    {8, "3  Convert to columnar, flat file ASCII form of database", convert_to_columns},
    {9, "4  Convert to delimited ASCII form of database", convert_to_delimited},
    {10, "5  Print \"README\" file for instructions on this directory", print_readme},
    {11, "6  Read \"README\" file for instructions on this directory", read_readme},
    {13, "R  Return (to previous menu)"},
};

void draw_menu(startup::ProgramRun& run) {
  menu::draw_menu_frame(run, {run.text("TITLER")});
  menu::draw_menu_lines(run.screen, kLines);
  run.screen.say(15, 5, "Enter selection:");
}

}  // namespace

void creport(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "CREPORT");
  // This must come before TITLER is set, so that the caller's variables of these names are kept. A
  // variable newly used by a menu action belongs in this list too.
  OwnVariables own(run, {"TITLER", "CHOICE", "ANSR", "M"});
  run.set_text("TITLER", run.text("TITLE") + " Reports and Conversion Menu");
  services::attempt(run, [&] { run.engine.set_index(""); });
  for (;;) {
    draw_menu(run);
    const std::string choice = read_letter(run, "CHOICE", "R", menu::menu_keys(kLines));
    const menu::MenuLine* line = menu::chosen_line(kLines, choice);
    // Esc is recognised by the last key because read_letter still returns the letter in the field.
    // Testing it before the action keeps Esc from running whichever line that letter names.
    if (run.screen.keys().lastkey() == screen::key::Esc || (line && !line->action)) {
      run.screen.clear();
      return;
    }
    if (line) line->action(run);
    // This runs after each pass that stays in the menu, even when the choice matched no line.
    services::attempt(run, [&] { run.engine.set_filter(""); });
  }
}

}  // namespace tarnix::reports
