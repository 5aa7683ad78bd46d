#include "record/installer.h"

#include <optional>
#include <string>

#include "host/command_interpreter.h"
#include "host/command_line.h"
#include "host/console.h"
#include "operations/install.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/menu_input.h"
#include "program/program_run.h"
#include "record/library_location.h"
#include "record/prompts.h"
#include "record/record_fields.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"

namespace tarnix::record {
namespace {

using operations::InstallFailure;
using operations::InstallOutcome;

// A library file name that is not a plain name could point a directory or the unpacking
// outside the program directory, so it is refused before anything is asked or made.
bool refuse_unsafe_name(startup::ProgramRun& run, std::string_view fn) {
  if (fn.empty() || host::is_plain_dos_name(fn)) return false;
  row24_message(run, "The library file name is not a plain file name! Strike any key to continue.");
  return true;
}

void door_open_message(startup::ProgramRun& run) {
  run.screen.say(24, 0, "Diskette drive door is open or diskette is upside-down.");
  run.screen.bell();
  startup::wait_for_key(run);
}

// The message of each way the installation ends early; an installation that worked has none.
void show_outcome(startup::ProgramRun& run, const InstallOutcome& outcome,
                  const std::string& location) {
  if (outcome.ok()) return;
  switch (*outcome.failure) {
    case InstallFailure::unsafe_name:
      return row24_message(
          run, "The library file name is not a plain file name! Strike any key to continue.");
    case InstallFailure::unsafe_location:
      return row24_message(
          run, "The library location cannot be used in a command! Strike any key to continue.");
    case InstallFailure::diskette_not_ready:
      return door_open_message(run);
    case InstallFailure::library_unreadable:
      return row24_message(run, outcome.cause + "! Strike any key to continue.");
    case InstallFailure::not_found:
      return row24_message(run, "The program selected was not found in " + location +
                                    "! Strike any key to continue.");
    case InstallFailure::unzip_missing:
      return row24_message(
          run, "The UNZIP.EXE program is not in the " + run.text("EXEDIR") + " directory.");
    case InstallFailure::subdirectory_not_made:
      return row24_message(run, "Subdirectory was not created!");
    case InstallFailure::archive_unreadable:
    case InstallFailure::archive_refused:
    case InstallFailure::subdirectory_unsafe:
    case InstallFailure::unpacked_unsafe:
    case InstallFailure::unzip_failed:
    case InstallFailure::last_file_missing:
      return row24_message(run, "UNZIP operation failed. Strike any key to continue.");
  }
}

// The unpacking as the user sees it: the waiting message, then the screen kept as the command
// runner keeps it around a command. A library diskette that fails while the archive is read
// says so on the console, as DOS does.
class UnpackingShown {
 public:
  explicit UnpackingShown(startup::ProgramRun& run) : run_(run) {}
  void begin() {
    run_.screen.clear();
    run_.screen.say(10, 5, "Wait while the program is installed on your hard disk.");
    run_.screen.refresh();  // in view while the archive is unpacked
    parked_ = run_.runner.before_command();
  }
  void end(const InstallOutcome& outcome) {
    if (!parked_) return;
    if (outcome.failure == InstallFailure::archive_unreadable) {
      run_.interpreter.console().write(outcome.cause + "\r\n");
    }
    run_.runner.after_command(*parked_);
  }

 private:
  startup::ProgramRun& run_;
  std::optional<services::ParkedState> parked_;
};

}  // namespace

void ginstall(startup::ProgramRun& run, std::string_view fn) {
  services::ProcedureScope scope(run, "GINSTALL");
  if (refuse_unsafe_name(run, fn)) return;
  if (!settle_library_location(run, run.engine.field("DISKNUM").as_number())) return;
  const std::string location = run.text("DEFLIBLOC");
  UnpackingShown shown(run);
  operations::InstallRequest request{std::string(fn), location, field_text(run.engine, "DOCFILE"),
                                     [&] { shown.begin(); }};
  const InstallOutcome outcome = operations::install_product(run, request);
  shown.end(outcome);
  show_outcome(run, outcome, location);
}

}  // namespace tarnix::record
