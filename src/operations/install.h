#pragma once
// Installing a product: its library archive FN.zip from the library location, unpacked into
// the subdirectory FN of the program directory with the unzip program there (a native one is
// run as it is, a DOS one is stood in for by the host's unzip). The location is taken as it
// is given: asking for it and saving it are the callers' business.
#include <functional>
#include <optional>
#include <string>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

struct InstallRequest {
  std::string fn;        // the library file name (CATNAME without trailing blanks)
  std::string location;  // the library location as settled: "A:", "C:\FILES"
  std::string docfile;   // the product's DOCFILE: its last name shows that unpacking worked
  std::function<void()> unpacking = {};  // called just before the unzip program starts, if set
};

enum class InstallFailure {
  unsafe_name,            // FN is not a plain file name
  unsafe_location,        // the location could not stand as one argument of a command line
  diskette_not_ready,     // drive A: or B: has its door open or no diskette
  library_unreadable,     // the library diskette cannot be read: cause is DOS's message
  not_found,              // no FN.zip in the location (a blank FN never finds one)
  unzip_missing,          // no UNZIP.EXE in the program directory
  subdirectory_not_made,  // no writable subdirectory FN after making it
  // From here on the unzip program had its turn; a subdirectory made for it that stayed empty
  // is taken away again.
  archive_unreadable,   // the archive could not be read off its diskette: cause is DOS's message
  archive_refused,      // its listing shows a member outside the subdirectory or a link: cause
  subdirectory_unsafe,  // the subdirectory left from before holds a link or special file: cause
  unpacked_unsafe,      // unpacking made a link or special file, now removed: cause
  unzip_failed,         // the unzip program could not list or unpack it: unzip_status, cause
  last_file_missing,    // unpacked, but DOCFILE's last file (with none, any file) is not there
};

struct InstallOutcome {
  std::optional<InstallFailure> failure;  // nullopt: installed
  // Code page 437: DOS's message, the refusal's reason or the unzip program's words; "" when
  // there is none.
  std::string cause;
  std::optional<int> unzip_status;  // how the unzip program ended, when it ran
  std::string archive;              // the archive's DOS path as shown, once it was found
  std::string subdirectory;         // the installation subdirectory's DOS path
  bool made_subdirectory = false;   // the subdirectory did not exist before
  bool ok() const { return !failure; }
};

InstallOutcome install_product(startup::ProgramRun& run, const InstallRequest& request);

}  // namespace tarnix::operations
