/*
 * Shows a form that asks for a diskette format and the location of the library ZIP files, then
 * starts the copier. The data travels in memory variables: ZIPSOURCE is filled with the saved
 * location before the form, edited there and saved again afterwards, while ANSR carries the
 * format. An answer that is not one of the three format codes ends the screen without copying.
 */
#include "menu/copy_disks.h"

#include <string>

#include "maintenance/library_copier.h"
#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "platform/text.h"
#include "program/frame.h"
#include "program/title_box.h"
#include "startup/edition.h"
#include "startup/settings_files.h"

namespace tarnix::menu {
namespace {

constexpr int text_column = 5;

void draw_copy_screen(startup::ProgramRun& run) {
  auto& screen = run.screen;
  draw_titled_frame(run);
  const std::string heading = "Copy files to disks";
  run.colour("HI");
  screen.say(1, center(heading), heading);
  run.colour("NORM");
  screen.say(8, text_column, "Make 5.25\"DD 360K library (525DD)");
  screen.say(9, text_column, "Make 3.5\" HD library (35HD)");
  screen.say(10, text_column, "Make 5.25\" HD library (525HD)");
}

void read_copy_form(startup::ProgramRun& run) {
  auto& screen = run.screen;
  screen::Form form(screen, run.engine);
  // Five blanks match the five-character picture below and the longest codes, 525DD and 525HD.
  run.set_text("ANSR", "     ");
  const std::string selection = "Enter Selection:";
  screen.say(12, text_column, selection);
  // One blank column separates the prompt from its field: 5 + 16 + 1 puts the field at column 22.
  form.get(12, text_column + static_cast<int>(selection.size()) + 1, "ANSR", "!!!!!");
  screen.say(13, text_column, "(Leave blank to exit)");
  screen.say(14, text_column, "Enter location of library ZIP files (CD-ROM directory)");
  const std::string example = "For example, H:\\" + std::string(startup::edition::example_folder);
  screen.say(15, 8, example);
  form.get(15, 8 + static_cast<int>(example.size()) + 1, "ZIPSOURCE");
  screen.say(17, text_column, "This program needs Nortons \"FD\" program on path to set dates.");
  screen.say(18, text_column, "Don't worry about 'Required parameter missing' messages.");
  screen.say(19, text_column, "You may need DOS 5.0 to format disks.");
  form.read();
}

}  // namespace

void copy_files_to_disks(startup::ProgramRun& run) {
  run.screen.clear();
  run.set_text("ZIPSOURCE", startup::load_zip_source(run));
  draw_copy_screen(run);
  read_copy_form(run);
  // Saved before the answer is looked at, so the location is kept even when no copy follows.
  startup::save_zip_source(run, run.text("ZIPSOURCE"));
  // 35HD is shorter than the field, so it arrives as "35HD " and would match nothing without the
  // trim.
  const std::string answer = text::trim_right(run.text("ANSR"));
  if (answer == "525DD" || answer == "35HD" || answer == "525HD") {
    maintenance::lib2disk(run, answer);
  }
}

}  // namespace tarnix::menu
