#include "maintenance/remove_all.h"

#include <optional>
#include <string>

#include "host/command_line.h"
#include "host/dos.h"
#include "maintenance/maint_steps.h"
#include "maintenance/remove_installed.h"
#include "platform/screen/screen.h"
#include "platform/screen/substitute.h"
#include "platform/table/engine.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/answer_file.h"

namespace tarnix::maintenance {
namespace {

constexpr std::string_view kPressAnyKey = " Press any key to continue.";

// Why the program directory must not be emptied, or nullopt when it may be: never a drive's
// root, never a folder without the edition's product table, and only a directory whose name
// the delete command can take as one argument.
bool fits_delete_command(std::string_view exedir) {
  return exedir.starts_with('\\') && host::fits_one_argument(exedir) &&
         exedir.find("..") == std::string_view::npos;
}

std::optional<std::string> refusal(startup::ProgramRun& run) {
  const std::string exedir = run.text("EXEDIR");
  if (exedir.empty()) return "Sorry, can't delete the root directory.";
  if (!fits_delete_command(exedir)) return "Sorry, can't delete a directory with this name.";
  const std::string table = run.text("DATABASE") + ".DBF";
  if (!run.dos.file_exists(run.text("EXEDRIVE") + exedir + "\\" + table)) {
    return "Sorry, can't find the " + table + " file.";
  }
  return std::nullopt;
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

// Deletes the program's files (the answer file among them) from the root directory, so that
// the program directory is no one's current directory, then removes the directory itself.
void delete_program_directory(startup::ProgramRun& run) {
  run.engine.close_all();
  run.screen.set_alternate(false);
  run.screen.close_alternate();
  startup::write_command_answers(run, "Y.$$$", "\r\nY\r\n");
  (void)run.dos.cd("\\");  // the root is always there
  const auto& vars = run.engine.vars();
  run.runner.parkexcl("", std::nullopt,
                      screen::substitute("del &exedir\\*.* <&exedir.\\y.$$$ >nul", vars));
  const std::string exedir = run.text("EXEDIR");
  const std::string startdir = run.text("STARTDIR");
  // Where the start directory is gone, the root stays current, which is no obstacle to RD.
  if (startdir != exedir) (void)run.dos.cd(startdir);
  // A directory that files the program cannot delete keep stays, as after DOS's own RD.
  (void)run.dos.rd(exedir);
}

}  // namespace

RemoveAllResult remove_all(startup::ProgramRun& run) {
  if (const auto why = refusal(run)) {
    tell_and_wait(run, *why + std::string(kPressAnyKey));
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
