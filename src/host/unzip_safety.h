#pragma once
// The check an archive passes before it is unpacked: its member names (as the unzip program
// lists them, one per line) and the listing's permission strings, so that nothing lands
// outside the current directory and no link is made.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::host {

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
  std::string reason;        // why the archive is refused, or the unzip program's own words
  bool unreadable = false;   // the unzip program could not list it
};

// Lists `archive` with the unzip program `unzip` and checks it: nullopt when it may be unpacked.
std::optional<ArchiveRefusal> archive_refusal(const std::string& unzip, const std::string& archive);

}  // namespace tarnix::host
