// Installing a product through the install operation, with the installer's messages as the
// command's own.
#include <optional>
#include <string>

#include "cli/commands.h"
#include "host/dos.h"
#include "operations/install.h"
#include "operations/installed.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "record/record_fields.h"
#include "startup/settings_files.h"

namespace tarnix::cli {
namespace {

// The location as the installer's prompts leave it: a drive in upper case (the drive
// question's picture), a directory in upper case without trailing blanks.
std::string settled_location(const std::string& location) {
  return text::trim_right(text::upper(location));
}

// What went wrong in the unzip program's turn, in brackets after the installer's message.
std::string unzip_detail(const startup::ProgramRun& run,
                         const operations::InstallOutcome& outcome) {
  using operations::InstallFailure;
  switch (*outcome.failure) {
    case InstallFailure::unpacked_unsafe:
      return "UNZIP refused " + outcome.archive + ": " + outcome.cause;
    case InstallFailure::subdirectory_unsafe:
      return "UNZIP refused to unpack into " + run.dos.curdrv() + outcome.subdirectory + ": " +
             outcome.cause;
    default:
      break;
  }
  if (outcome.unzip_status.value_or(0) != 0) {
    return "the unzip program ended with status " + std::to_string(*outcome.unzip_status);
  }
  return outcome.failure == InstallFailure::last_file_missing ? std::string() : outcome.cause;
}

// The installer's message for each way it ends, without the key prompt (nobody strikes a key).
std::string failure_message(const startup::ProgramRun& run,
                            const operations::InstallOutcome& outcome, const std::string& location,
                            const std::string& fn) {
  using operations::InstallFailure;
  switch (*outcome.failure) {
    case InstallFailure::unsafe_name:
      return "The library file name is not a plain file name!";
    case InstallFailure::unsafe_location:
      return "The library location cannot be used in a command!";
    case InstallFailure::diskette_not_ready:
      return "Diskette drive door is open or diskette is upside-down.";
    case InstallFailure::library_unreadable:
      return outcome.cause + "!";
    case InstallFailure::not_found:
      return "The program selected was not found in " + location + "!";
    case InstallFailure::unzip_missing:
      return "The UNZIP.EXE program is not in the " + run.text("EXEDIR") + " directory.";
    case InstallFailure::subdirectory_not_made:
      return "Subdirectory was not created!";
    case InstallFailure::archive_refused:
      return "the archive " + location + "\\" + fn + ".ZIP is refused: " + outcome.cause;
    case InstallFailure::archive_unreadable:
    case InstallFailure::subdirectory_unsafe:
    case InstallFailure::unpacked_unsafe:
    case InstallFailure::unzip_failed:
    case InstallFailure::last_file_missing:
      break;
  }
  const std::string detail = text::trim(unzip_detail(run, outcome));
  return "UNZIP operation failed" + (detail.empty() ? std::string() : " (" + detail + ")");
}

}  // namespace

void install_command(Session& session, const Arguments& args) {
  find_product(session, args.single_word("library file name"));
  startup::ProgramRun& run = session.run();
  const std::string fn = checked_fn(session);
  if (operations::installed(run, fn)) throw CommandFailed{fn + " is already installed"};
  const std::string location = settled_location(library_location(session, args));
  if (location.size() > 30) {
    throw CommandFailed{
        "the installer takes library locations of up to 30 characters; map a "
        "drive letter to the library folder with TARNIX_DRIVES"};
  }
  // The location is saved only when the installation works; a settings file that cannot be
  // written fails before anything is made.
  run.set_text("DEFLIBLOC", location);
  std::optional<startup::PendingDefaults> settings;
  session.guarded([&] { settings.emplace(run); });
  operations::InstallOutcome outcome;
  session.guarded([&] {
    outcome = operations::install_product(
        run, {fn, location, record::field_text(run.engine, "DOCFILE"), {}});
  });
  if (!outcome.ok()) throw CommandFailed{failure_message(run, outcome, location, fn)};
  session.guarded([&] { settings->commit(); });
}

}  // namespace tarnix::cli
