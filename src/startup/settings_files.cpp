/*
 * Moves the settings between the program's variables and two small files, with a name mask on each
 * save and restore. The ordinary saves and restores run inside services::attempt, while
 * PendingDefaults encodes the variables itself and writes through an atomic file.
 */
#include "startup/settings_files.h"

#include <algorithm>
#include <cctype>

#include "host/dos.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "services/error_handlers.h"

namespace tarnix::startup {
namespace {

constexpr std::size_t zip_source_width = 20;

std::string fitted(std::string text, std::size_t width) {
  // Resizing does both jobs: a short text gains blanks and a long one loses its end.
  text.resize(width, ' ');
  return text;
}

void save_variables(ProgramRun& run, std::string_view file, std::string_view mask) {
  services::attempt(run, [&] { run.engine.save_vars(file, mask); });
}

void restore_variables(ProgramRun& run, std::string_view file, std::string_view mask) {
  services::attempt(run, [&] { run.engine.restore_vars(file, mask); });
}

}  // namespace

void restore_or_create_defaults(ProgramRun& run) {
  if (run.dos.file_exists("defaults.mem")) {
    restore_variables(run, "defaults.mem", defaults_variables);
    return;
  }
  run.set_text("DEFLIBLOC", "A");
  save_variables(run, "DEFAULTS", "DEFLIBLOC");
}

void save_defaults(ProgramRun& run) {
  save_variables(run, "DEFAULTS.MEM", defaults_variables);
}

namespace {

table::AtomicFile defaults_file(ProgramRun& run) {
  const table::ResolvedFile file = run.engine.resolve("DEFAULTS", ".MEM");
  return table::AtomicFile(file.host_path, file.shown_path, "SAVE");
}

}  // namespace

PendingDefaults::PendingDefaults(ProgramRun& run) : file_(defaults_file(run)) {
  file_.write(run.engine.vars().encoded(defaults_variables));
  // Flushing here brings a write error out in the constructor rather than at commit().
  file_.flush();
}

std::string load_zip_source(ProgramRun& run) {
  if (run.dos.file_exists("ZIPSOURC.MEM")) {
    restore_variables(run, "ZIPSOURC.MEM", zip_source_variables);
    return fitted(run.text("ZIPSOURCE"), zip_source_width);
  }
  // This default is only returned; ZIPSOURCE itself stays unset until save_zip_source().
  return fitted("Z:\\" + text::upper(text::trim_right(run.text("DATABASE"))), zip_source_width);
}

void save_zip_source(ProgramRun& run, const std::string& typed) {
  const std::string source = text::upper(text::trim_right(typed));
  run.set_text("ZIPSOURCE", source);
  save_variables(run, "ZIPSOURC", zip_source_variables);
  // "c:\zips " is stored as "C:\ZIPS" and split into "C:" and "\ZIPS". A text of two characters or
  // fewer leaves the directory part empty.
  run.set_text("DEFZIPDRIV", source.substr(0, std::min<std::size_t>(2, source.size())));
  run.set_text("DEFZIPDIR", source.size() > 2 ? source.substr(2) : std::string());
}

}  // namespace tarnix::startup
