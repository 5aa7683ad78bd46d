#pragma once
// Unpacking a ZIP archive into a directory with the host's Info-ZIP unzip: the archive found in
// any case (NAME or NAME.ZIP), listed and checked first, the directory walked before and after,
// the unzip program started with an argument vector (never a shell), without a terminal, in the
// target directory and confined (where the kernel can) to writing there. What an unsafe archive
// made is removed again. The UNZIP command and the installer share it.
#include <optional>
#include <string>
#include <vector>

namespace tarnix::host {

class Dos;

struct UnpackRequest {
  std::string archive;               // DOS name of the archive; NAME.ZIP is tried after NAME
  std::string target;                // DOS directory that receives the files
  std::string host_unzip = "unzip";  // the host's unzip: a name on PATH or a path
  // A native program run in place of the host's unzip for unpacking (see native_program).
  std::optional<std::string> native_program;
  std::vector<std::string> options;  // passed on before the archive
  std::vector<std::string> members;  // passed on after it
  std::optional<std::string> input;  // the unzip program's standard input, else none
};

enum class UnpackStatus {
  unpacked,                 // the unzip program ran to its end: see exit_status
  archive_not_found,        // neither NAME nor NAME.ZIP
  target_not_on_folder,     // the target directory is on no folder drive
  unzip_missing,            // the host's unzip is not installed
  archive_unreadable,       // a diskette's archive could not be copied out
  listing_failed,           // the unzip program could not list it: output, exit_status
  archive_refused,          // the listing shows a member outside the target or a link: reason
  unsafe_target,            // the target already holds a link or special file: reason
  not_started,              // the unzip program could not be started: start_error
  refused_after_unpacking,  // unpacking made a link or special file (removed again): reason
};

struct UnpackResult {
  UnpackStatus status = UnpackStatus::unpacked;
  std::string archive;  // the archive's DOS path as shown (its own case), once it was found
  std::string reason;   // why an archive or target is refused
  std::string output;   // what the unzip program wrote (LF line ends)
  int exit_status = 0;  // of the unpacking, or of the listing when that failed
  int start_error = 0;  // errno of a failed start
};

// Unpacks as described above. Nothing is written outside the target; a diskette that cannot
// be read throws DisketteError, as every read of it does.
UnpackResult unpack_archive(Dos& dos, const UnpackRequest& request);

// The host path of `dos_name` when it is a native program (an executable ELF file or script),
// which is then run as it is; nullopt for a DOS program or a missing file.
std::optional<std::string> native_program(Dos& dos, const std::string& dos_name);

}  // namespace tarnix::host
