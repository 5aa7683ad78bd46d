/*
 * Takes a run from its start to the point where the product table is open. games_prologue() notes
 * the starting drive and directory, moves to the program's own directory and only then opens the
 * table, which is named without a path. Results are left in the run's named variables for later
 * routines.
 */
#include "startup/games.h"

#include "host/dos.h"
#include "platform/table/engine.h"
#include "services/error_handlers.h"
#include "startup/edition.h"

namespace tarnix::startup {
namespace {

// Position (1-based) of the last backslash of `path`, 0 when it has none.
std::size_t last_backslash(const std::string& path) {
  const auto at = path.rfind('\\');
  // Adding 1 leaves 0 free to mean "none": in "\PROD\X.EXE" the last backslash is at position 6.
  return at == std::string::npos ? 0 : at + 1;
}

// Must run before enter_program_directory(), which changes both values.
void remember_start(ProgramRun& run) {
  run.set_text("STARTDRIVE", run.dos.curdrv());
  run.set_text("STARTDIR", "\\" + run.dos.curdir());
}

// Makes the drive and directory of the program file current and sets EXEDRIVE and EXEDIR.
void enter_program_directory(ProgramRun& run) {
  std::string exedir = run.dos.getargv(0);
  // Relies on the program path beginning with a drive letter and a colon.
  const std::string exedrive = exedir.substr(0, 2);
  run.set_text("EXEDRIVE", exedrive);
  run.dos.setdrv(exedrive);
  exedir = exedir.size() > 2 ? exedir.substr(2) : std::string();
  const std::size_t end = last_backslash(exedir);
  run.set_number("EXEDIREND", static_cast<double>(end));
  // Position 1 means a program in the root, as in "\PROG.EXE", and 0 a path without a backslash;
  // both leave EXEDIR empty.
  if (end <= 1) {
    exedir.clear();
    run.dos.cd("\\");
  } else {
    // Drops the final backslash with the file name: "\PRODDIR\PROG.EXE" has it at position 9, and
    // the first 8 characters are "\PRODDIR".
    exedir = exedir.substr(0, end - 1);
    run.dos.cd(exedir);
  }
  run.set_text("EXEDIR", exedir);
}

}  // namespace

void update(ProgramRun& run) {
  services::ProcedureScope scope(run, "UPDATE");
  run.set_flag("UPDATE", edition::update_flag);
}

void prodname(ProgramRun& run) {
  services::ProcedureScope scope(run, "PRODNAME");
  services::attempt(run, [&] { run.engine.use(std::string(edition::database), "DBUTIL"); });
  run.set_text("DATABASE", edition::database);
  run.set_text("TITLE", edition::title);
}

void games_prologue(ProgramRun& run, std::optional<std::string> color) {
  for (const char* name : {"DATABASE", "UPDATE", "TITLE", "CNOTICE"}) run.declare_public(name);
  // Left unset without an argument, which normalise_color_argument() later turns into a blank.
  if (color) run.set_text("COLOR", *color);
  remember_start(run);
  enter_program_directory(run);
  run.engine.select(1);
  update(run);
  prodname(run);
}

}  // namespace tarnix::startup
