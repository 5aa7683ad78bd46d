#pragma once
// The checks around unpacking an archive: before, its member names (as the unzip program lists
// them, one per line) and the listing's permission strings, so that nothing lands outside the
// current directory and no link is made; after, a walk of what was unpacked, since a listing
// does not show every kind of link (other host types, other attribute forms).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::host {

class ProcessEnvironment;

// Splits a listing into lines (LF or CR LF), dropping a last empty one.
std::vector<std::string> listing_lines(std::string_view listing);

// Why a member name is unsafe ("absolute path", "parent directory", "backslash in name",
// "drive letter", "control character"), or nullopt when it is a plain relative name.
std::optional<std::string> unsafe_name(std::string_view name);

// Checks a whole archive: `names` from the names-only listing, `details` the short listing's
// lines in the same order (their first character 'l' marks a symbolic link). Returns the
// refusal message, or nullopt when the archive may be unpacked.
std::optional<std::string> check_archive(const std::vector<std::string>& names,
                                         const std::vector<std::string>& details);

struct ArchiveRefusal {
  std::string reason;       // why the archive is refused, or the unzip program's own words
  bool unreadable = false;  // the unzip program could not list it
  int status = 0;           // then the listing's exit status
};

// Lists `archive` with the unzip program `unzip` and checks it: nullopt when it may be unpacked.
// The listing is a first filter only: what unpacking made is walked afterwards.
// The unzip program runs with the run's variables `env`.
std::optional<ArchiveRefusal> archive_refusal(const ProcessEnvironment& env,
                                              const std::string& unzip, const std::string& archive);

// What unpacking left in a directory, walked with lstat and never through a link.
struct UnpackedTree {
  std::vector<std::string> entries;   // every entry, relative to the directory
  std::optional<std::string> unsafe;  // the first that is not a plain file or directory:
                                      // "\"NAME\": symbolic link" (device, FIFO, socket, a file
                                      // with other names elsewhere, another file system)
};
UnpackedTree walk_unpacked(const std::string& dir);

// Removes every entry below `dir` that `kept` does not list (as walk_unpacked names them), and
// any that is no longer a plain file or directory, links as links; answers false when
// something could not be removed.
bool remove_entries_except(const std::string& dir, const std::vector<std::string>& kept);

}  // namespace tarnix::host
