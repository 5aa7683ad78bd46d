#include "operations/install.h"

#include <filesystem>
#include <system_error>

#include "host/archive_unpack.h"
#include "host/command_interpreter.h"
#include "host/command_line.h"
#include "host/diskette.h"
#include "host/dos.h"
#include "operations/installed.h"
#include "operations/operation.h"
#include "operations/writable_directory.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::operations {
namespace {

constexpr int kDisketteChanged = 6;
constexpr int kDisketteNotReady = 128;

void failed(InstallOutcome& outcome, InstallFailure failure, std::string cause = {}) {
  outcome.failure = failure;
  outcome.cause = std::move(cause);
}

// Ends the steps before unpacking with `failure`: false.
bool refuse(InstallOutcome& outcome, InstallFailure failure, std::string cause = {}) {
  failed(outcome, failure, std::move(cause));
  return false;
}

// Only a diskette drive A: or B: is tested; every status but "door open" counts as ready.
bool diskette_ready(startup::ProgramRun& run, const std::string& location) {
  if (!location.starts_with("A:") && !location.starts_with("B:")) return true;
  const int status = run.dos.diskette_ready(location[0]);
  return status != kDisketteChanged && status != kDisketteNotReady;
}

// The last name of DOCFILE, the file whose presence shows that unpacking worked.
std::string last_docfile(std::string_view docfile) {
  const std::string names = text::trim_right(docfile);
  const std::size_t blank = names.find_last_of(' ');
  return text::trim_right(blank == std::string::npos ? names : names.substr(blank + 1));
}

bool subdirectory_empty(startup::ProgramRun& run, const std::string& subdirectory) {
  const auto host = run.dos.to_host(subdirectory);
  std::error_code error;
  return host && std::filesystem::is_empty(*host, error) && !error;
}

// The unzip program's verdict counts first: 0, or 1 (a warning after a complete unpack). Any
// other status (a damaged or encrypted archive, a full disk, an interruption) is a failure
// whatever files exist. Then the product's last text file must be there; a product that names
// none must have had something unpacked. A name that is not a plain file name could point
// outside the subdirectory: it never shows that unpacking worked.
void judge_unpacked(startup::ProgramRun& run, const InstallRequest& request,
                    const host::UnpackResult& unpacked, InstallOutcome& outcome) {
  outcome.unzip_status = unpacked.exit_status;
  if (unpacked.exit_status != 0 && unpacked.exit_status != 1) {
    failed(outcome, InstallFailure::unzip_failed, unpacked.output);
    return;
  }
  const std::string lastdoc = last_docfile(request.docfile);
  const bool present = lastdoc.empty()
                           ? !subdirectory_empty(run, outcome.subdirectory)
                           : host::is_plain_dos_file_name(lastdoc) &&
                                 run.dos.file_exists(outcome.subdirectory + "\\" + lastdoc);
  if (!present) failed(outcome, InstallFailure::last_file_missing, unpacked.output);
}

// What an unpacking that did not run to its end means for the installation.
void take_unpack_failure(const host::UnpackResult& unpacked, InstallOutcome& outcome) {
  using host::UnpackStatus;
  switch (unpacked.status) {
    case UnpackStatus::archive_refused:
      failed(outcome, InstallFailure::archive_refused, unpacked.reason);
      return;
    case UnpackStatus::unsafe_target:
      failed(outcome, InstallFailure::subdirectory_unsafe, unpacked.reason);
      return;
    case UnpackStatus::refused_after_unpacking:
      outcome.unzip_status = unpacked.exit_status;
      failed(outcome, InstallFailure::unpacked_unsafe, unpacked.reason);
      return;
    case UnpackStatus::listing_failed:
      outcome.unzip_status = unpacked.exit_status;
      failed(outcome, InstallFailure::unzip_failed, unpacked.output);
      return;
    case UnpackStatus::archive_unreadable:
      failed(outcome, InstallFailure::archive_unreadable, "cannot read " + unpacked.archive);
      return;
    case UnpackStatus::archive_not_found:
      failed(outcome, InstallFailure::unzip_failed, "the archive is gone");
      return;
    case UnpackStatus::target_not_on_folder:
      failed(outcome, InstallFailure::unzip_failed, "the subdirectory is on no folder drive");
      return;
    case UnpackStatus::unzip_missing:
      failed(outcome, InstallFailure::unzip_failed, "the unzip program is not installed");
      return;
    case UnpackStatus::not_started:
      failed(outcome, InstallFailure::unzip_failed,
             "the unzip program could not be started: " +
                 std::error_code(unpacked.start_error, std::generic_category()).message());
      return;
    case UnpackStatus::unpacked:
      return;
  }
}

// Unpacks the archive into the subdirectory with the program directory's unzip program.
void unpack(startup::ProgramRun& run, const InstallRequest& request, InstallOutcome& outcome) {
  host::UnpackRequest unpack;
  unpack.archive = request.location + "\\" + request.fn + ".zip";
  unpack.target = outcome.subdirectory;
  unpack.host_unzip = run.interpreter.unzip_program();
  try {
    unpack.native_program = host::native_program(run.dos, "unzip.exe");
    const host::UnpackResult unpacked = host::unpack_archive(run.dos, unpack);
    outcome.archive = unpacked.archive;
    if (unpacked.status == host::UnpackStatus::unpacked) {
      judge_unpacked(run, request, unpacked, outcome);
    } else {
      take_unpack_failure(unpacked, outcome);
    }
  } catch (const host::DisketteError& error) {
    failed(outcome, InstallFailure::archive_unreadable, error.dos_message());
  }
}

// Everything before the unzip program's turn; false (with the failure) when one fails.
bool ready_to_unpack(startup::ProgramRun& run, const InstallRequest& request,
                     InstallOutcome& outcome) {
  const std::string& fn = request.fn;
  const std::string& location = request.location;
  // A name that is not a plain name could point the subdirectory or the unpacking elsewhere.
  if (!fn.empty() && !host::is_plain_dos_name(fn))
    return refuse(outcome, InstallFailure::unsafe_name);
  if (!host::fits_one_argument(location)) {
    return refuse(outcome, InstallFailure::unsafe_location);
  }
  if (!diskette_ready(run, location)) {
    return refuse(outcome, InstallFailure::diskette_not_ready);
  }
  try {
    // A blank name never finds an archive (".zip" alone would be no product's).
    if (fn.empty() || !run.dos.file_exists(location + "\\" + fn + ".zip")) {
      return refuse(outcome, InstallFailure::not_found);
    }
  } catch (const host::DisketteError& error) {
    return refuse(outcome, InstallFailure::library_unreadable, error.dos_message());
  }
  if (!run.dos.file_exists("unzip.exe")) return refuse(outcome, InstallFailure::unzip_missing);
  outcome.subdirectory = install_directory(run, fn);
  outcome.made_subdirectory = !installed(run, fn);
  // MD fails on a subdirectory left by an earlier installation, which is used as it is: what
  // counts is a real subdirectory afterwards.
  (void)run.dos.md(outcome.subdirectory);
  if (is_link(run, fn) || !isdir(run.dos, fn)) {
    return refuse(outcome, InstallFailure::subdirectory_not_made);
  }
  return true;
}

}  // namespace

InstallOutcome install_product(startup::ProgramRun& run, const InstallRequest& request) {
  announce(run, "install");
  InstallOutcome outcome;
  if (!ready_to_unpack(run, request, outcome)) return outcome;
  if (request.unpacking) request.unpacking();
  unpack(run, request, outcome);
  if (outcome.ok()) {
    run.dos.erase(outcome.subdirectory + "\\" + request.fn + ".ZIP");
  } else if (outcome.made_subdirectory && subdirectory_empty(run, outcome.subdirectory)) {
    // A failed installation that unpacked nothing takes away the subdirectory it made, so the
    // product is not shown as installed; what was unpacked stays for the user to see. Best
    // effort: a subdirectory that stays is empty, and the next installation uses it.
    (void)run.dos.rd(outcome.subdirectory);
  }
  return outcome;
}

}  // namespace tarnix::operations
