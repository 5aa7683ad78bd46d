/*
 * Settles DEFLIBLOC by way of up to two prompts and then saves it. A value under three characters
 * goes through the drive question first; what DEFLIBLOC holds after that leads to the directory
 * prompt (a leading Z or more than two characters) or to the diskette prompt. The steps hand the
 * value on through that variable alone, so each leaves it in the form whose length the next one
 * tests.
 */
#include "record/library_location.h"

#include <cmath>
#include <string>

#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "platform/text.h"
#include "program/menu_input.h"
#include "program/program_run.h"
#include "record/prompts.h"
#include "record/record_text.h"
#include "services/error_handlers.h"
#include "startup/settings_files.h"

namespace tarnix::record {
namespace {

// The drive question; false on a blank answer.
bool ask_drive(startup::ProgramRun& run) {
  screen::Screen& screen = run.screen;
  screen.clear();
  run.set_text("DEFLIBLOC", text::pad(run.text("DEFLIBLOC"), 2));
  screen::Form form(screen, run.engine);
  screen.say(6, 5, "Install from which diskette drive (A:,B:,C:,D:,etc.)?");
  form.get_next("DEFLIBLOC", "!!");
  screen.say(7, 7, "If you copied the entire library to a hard disk directory,");
  screen.say(8, 7, "or have the library on CD-ROM, enter \"Z\".");
  form.read();
  // Without its padding a one-letter answer such as C has size 1, the case in which
  // ask_for_diskette adds the colon.
  run.set_text("DEFLIBLOC", text::trim(run.text("DEFLIBLOC")));
  return !run.text("DEFLIBLOC").empty();
}

// The directory prompt; false on a blank answer, which leaves DEFLIBLOC "A:" unsaved.
bool ask_directory(startup::ProgramRun& run) {
  if (begins_with(run.text("DEFLIBLOC"), "Z")) run.set_text("DEFLIBLOC", "");
  screen::Screen& screen = run.screen;
  screen.clear();
  run.set_text("DEFLIBLOC", text::pad(run.text("DEFLIBLOC"), 30));
  screen::Form form(screen, run.engine);
  screen.say(7, 5, "Enter drive and directory, example C:\\FILES");
  form.get_next("DEFLIBLOC");
  form.read();
  // The field has no upper-casing picture, unlike the one in ask_drive, so the text is converted
  // here.
  run.set_text("DEFLIBLOC", text::trim_right(text::upper(run.text("DEFLIBLOC"))));
  if (!run.text("DEFLIBLOC").empty()) return true;
  run.set_text("DEFLIBLOC", "A:");
  return false;
}

std::string disk_number_text(double disknum) {
  return std::to_string(static_cast<long>(std::floor(disknum)));
}

void ask_for_diskette(startup::ProgramRun& run, double disknum) {
  std::string location = run.text("DEFLIBLOC");
  if (location.size() == 1 && location != "\\") location += ":";
  run.set_text("DEFLIBLOC", location);
  run.screen.say(
      9, 5, "Place Library diskette number " + disk_number_text(disknum) + " in drive " + location);
  run.screen.say(10, 5, "Strike any key when ready.");
  startup::wait_for_key(run);
}

// A bare letter is saved as it is and gets its colon afterwards; other locations lose one
// trailing backslash before they are saved.
void save_location(startup::ProgramRun& run) {
  // A letter typed at the directory prompt still has size 1 here; one typed at the drive question
  // already got its colon in ask_for_diskette.
  const std::string location = run.text("DEFLIBLOC");
  if (location.size() == 1) {
    services::attempt(run, [&] { startup::save_defaults(run); });
    run.set_text("DEFLIBLOC", location + ":");
    return;
  }
  run.set_text("DEFLIBLOC", std::string(without_trailing_backslash(location)));
  services::attempt(run, [&] { startup::save_defaults(run); });
}

}  // namespace

std::string_view without_trailing_backslash(std::string_view location) {
  if (!location.empty() && location.back() == '\\') location.remove_suffix(1);
  return location;
}

bool settle_library_location(startup::ProgramRun& run, double disknum) {
  if (text::trim(run.text("DEFLIBLOC")).empty()) run.set_text("DEFLIBLOC", "A:");
  // A kept A: or C is asked about again, while a kept C:\FILES goes straight to the directory
  // prompt.
  if (text::trim(run.text("DEFLIBLOC")).size() < 3 && !ask_drive(run)) return false;
  const std::string location = run.text("DEFLIBLOC");
  if (begins_with(location, "Z") || location.size() > 2) {
    if (!ask_directory(run)) return false;
  } else {
    ask_for_diskette(run, disknum);
  }
  save_location(run);
  return true;
}

}  // namespace tarnix::record
