#include "startup/program_start.h"

#include "host/dos.h"
#include "platform/runtime_error.h"
#include "platform/table/engine.h"
#include "platform/table/table_journal.h"
#include "services/error_handlers.h"
#include "startup/edition.h"
#include "startup/edition_identity.h"

namespace tarnix::startup {
namespace {

// A change to the product table that a crash interrupted is finished (or undone) before the
// table is read. On media that can't be written there is none to finish: the table is read
// as it stands.
void finish_interrupted_change(ProgramRun& run) {
  const auto dbf = run.engine.resolve(edition::database, ".DBF");
  const auto dbt = run.engine.resolve(edition::database, ".DBT");
  try {
    table::finish_interrupted_change(
        {dbf.host_path, dbf.shown_path, dbt.host_path, dbt.shown_path});
  } catch (const RuntimeError&) {
  }
}

// Position (1-based) of the last backslash of `path`, 0 when it has none.
std::size_t last_backslash(const std::string& path) {
  const auto at = path.rfind('\\');
  return at == std::string::npos ? 0 : at + 1;
}

void remember_start(ProgramRun& run) {
  run.set_text("STARTDRIVE", run.dos.curdrv());
  run.set_text("STARTDIR", '\\' + run.dos.curdir());
}

// Makes the drive and directory of the program file current and sets EXEDRIVE and EXEDIR.
void enter_program_directory(ProgramRun& run) {
  const ProgramDirectory program = program_directory_of(run.dos.getargv(0));
  run.set_text("EXEDRIVE", program.drive);
  run.dos.setdrv(program.drive);
  // The program file was found in that directory, so it exists.
  (void)run.dos.cd(program.directory.empty() ? std::string("\\") : program.directory);
  run.set_text("EXEDIR", program.directory);
}

}  // namespace

ProgramDirectory program_directory_of(const std::string& program_path) {
  const std::string drive = program_path.substr(0, 2);
  std::string directory = program_path.size() > 2 ? program_path.substr(2) : std::string();
  // The position (1-based) of the last backslash; 1 means the root directory.
  const std::size_t end = last_backslash(directory);
  directory = end <= 1 ? std::string() : directory.substr(0, end - 1);
  return {drive, directory};
}

void update(ProgramRun& run) {
  services::ProcedureScope scope(run, "UPDATE");
  run.set_flag("UPDATE", edition::update_flag);
}

void prodname(ProgramRun& run) {
  services::ProcedureScope scope(run, "PRODNAME");
  finish_interrupted_change(run);
  services::attempt(run, [&] { run.engine.use(std::string(edition::database), "DBUTIL"); });
  run.set_text("DATABASE", edition::database);
  run.set_text("TITLE", edition_title(run.dos.current_host_directory()));
  run.own_edition = read_edition_identity(run.dos.current_host_directory()).has_value();
}

void games_prologue(ProgramRun& run, std::optional<std::string> color) {
  for (const char* name : {"DATABASE", "UPDATE", "TITLE", "CNOTICE"}) run.declare_public(name);
  if (color) run.set_text("COLOR", *color);
  remember_start(run);
  enter_program_directory(run);
  run.engine.select(1);
  update(run);
  prodname(run);
}

}  // namespace tarnix::startup
