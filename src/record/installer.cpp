#include "record/installer.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "host/command_interpreter.h"
#include "host/command_line.h"
#include "host/dos.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/menu_input.h"
#include "program/program_run.h"
#include "record/installed.h"
#include "record/library_location.h"
#include "record/prompts.h"
#include "record/record_fields.h"
#include "record/record_text.h"
#include "record/writable_directory.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"

namespace tarnix::record {
namespace {

constexpr int kDisketteChanged = 6;
constexpr int kDisketteNotReady = 128;

// A library file name that is not a plain name could point a directory or a DEL or UNZIP
// command outside the program directory, so it is refused before anything is made.
bool refuse_unsafe_name(startup::ProgramRun& run, std::string_view fn) {
  if (fn.empty() || host::is_plain_dos_name(fn)) return false;
  row24_message(run, "The library file name is not a plain file name! Strike any key to continue.");
  return true;
}

// Only a diskette drive A: or B: is tested; every status but "door open" counts as ready.
bool diskette_ready(startup::ProgramRun& run, const std::string& location) {
  if (!begins_with(location, "A:") && !begins_with(location, "B:")) return true;
  const int status = run.dos.diskette_ready(location[0]);
  if (status != kDisketteChanged && status != kDisketteNotReady) return true;
  run.screen.say(24, 0, "Diskette drive door is open or diskette is upside-down.");
  run.screen.bell();
  startup::wait_for_key(run);
  return false;
}

// A blank name never finds an archive (".zip" alone would unpack into the program directory).
// A library diskette that cannot be read says so as DOS would, and nothing is installed.
bool archive_found(startup::ProgramRun& run, const std::string& location, std::string_view fn) {
  try {
    if (!fn.empty() && run.dos.file_exists(location + "\\" + std::string(fn) + ".zip")) return true;
  } catch (const host::DisketteError& error) {
    row24_message(run, error.dos_message() + "! Strike any key to continue.");
    return false;
  }
  row24_message(
      run, "The program selected was not found in " + location + "! Strike any key to continue.");
  return false;
}

bool unzip_present(startup::ProgramRun& run) {
  if (run.dos.file_exists("unzip.exe")) return true;
  row24_message(run, "The UNZIP.EXE program is not in the " + run.text("EXEDIR") + " directory.");
  return false;
}

bool subdirectory_made(startup::ProgramRun& run, std::string_view fn) {
  // MD fails on a subdirectory left by an earlier installation, which is used as it is: what
  // counts is a real subdirectory afterwards.
  (void)run.dos.md(install_directory(run, fn));
  if (!is_link(run, fn) && isdir(run.dos, fn)) return true;
  row24_message(run, "Subdirectory was not created!");
  return false;
}

// The last name of DOCFILE, the file whose presence shows that unpacking worked.
std::string last_docfile(std::string_view docfile) {
  const std::string names = text::trim_right(docfile);
  const std::size_t blank = names.find_last_of(' ');
  return text::trim_right(blank == std::string::npos ? names : names.substr(blank + 1));
}

bool subdirectory_empty(startup::ProgramRun& run, std::string_view fn) {
  const auto host = run.dos.to_host(install_directory(run, fn));
  std::error_code error;
  return host && std::filesystem::is_empty(*host, error) && !error;
}

// The unzip program's verdict counts first: 0, or 1 (a warning after a complete unpack). Any
// other status (a damaged, refused or encrypted archive, a full disk, an interruption) is a
// failure whatever files exist. Then the product's last text file must be there; a product
// that names none must have had something unpacked.
bool unpacked(startup::ProgramRun& run, std::string_view fn, int runner_status) {
  const int unzip_status = run.interpreter.errorlevel();
  if (runner_status != 0 || (unzip_status != 0 && unzip_status != 1)) return false;
  const std::string lastdoc = last_docfile(field_text(run.engine, "DOCFILE"));
  if (lastdoc.empty()) return !subdirectory_empty(run, fn);
  // A name that is not a plain file name could point outside the subdirectory: it never shows
  // that unpacking worked.
  if (!host::is_plain_dos_file_name(lastdoc)) return false;
  return run.dos.file_exists(install_directory(run, fn) + "\\" + lastdoc);
}

bool unpack(startup::ProgramRun& run, const std::string& location, std::string_view fn) {
  run.screen.clear();
  run.screen.say(10, 5, "Wait while the program is installed on your hard disk.");
  run.screen.refresh();  // in view while the archive is unpacked
  // Unpacking anywhere but the subdirectory would spill the archive into the program directory.
  InSubdirectory in_subdirectory(run, fn);
  if (!in_subdirectory.entered()) return false;
  return unpacked(
      run, fn,
      run.runner.parkexcl(
          "", 256, run.text("EXEDIR") + "\\unzip " + location + "\\" + std::string(fn) + " >nul"));
}

// A failed installation that unpacked nothing takes away the subdirectory it made, so the
// product is not shown as installed; what was unpacked stays for the user to see.
void fail_installation(startup::ProgramRun& run, std::string_view fn, bool made_here) {
  // Best effort: a subdirectory that stays is empty, and the next installation uses it.
  if (made_here && subdirectory_empty(run, fn)) (void)run.dos.rd(install_directory(run, fn));
  row24_message(run, "UNZIP operation failed. Strike any key to continue.");
}

// A location is typed by the user or read from DEFAULTS.MEM and goes into the unzip command
// line, where a redirection or pipe character would change what the command does.
bool refuse_unsafe_location(startup::ProgramRun& run, const std::string& location) {
  if (host::fits_one_argument(location)) return false;
  row24_message(run,
                "The library location cannot be used in a command! Strike any key to continue.");
  return true;
}

}  // namespace

void ginstall(startup::ProgramRun& run, std::string_view fn) {
  services::ProcedureScope scope(run, "GINSTALL");
  if (refuse_unsafe_name(run, fn)) return;
  if (!settle_library_location(run, run.engine.field("DISKNUM").as_number())) return;
  const std::string location = run.text("DEFLIBLOC");
  if (refuse_unsafe_location(run, location)) return;
  if (!diskette_ready(run, location) || !archive_found(run, location, fn) || !unzip_present(run)) {
    return;
  }
  const bool made_here = !installed(run, fn);
  if (!subdirectory_made(run, fn)) return;
  if (!unpack(run, location, fn)) return fail_installation(run, fn, made_here);
  run.dos.erase(install_directory(run, fn) + "\\" + std::string(fn) + ".ZIP");
}

}  // namespace tarnix::record
