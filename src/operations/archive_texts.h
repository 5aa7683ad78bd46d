#pragma once
// unzip over a library archive read for a look: the list of its members and one member's
// bytes, both read through a pipe up to a bound (the child is killed past it).
#include <cstddef>
#include <string>
#include <vector>

namespace tarnix::host {
class ProcessEnvironment;
}

namespace tarnix::operations {

struct ArchiveRead {
  bool started = false;  // false: the unzip program cannot be started
  bool ok = false;       // unzip succeeded and the bound held
  bool cut = false;      // more than the bound came
  std::string bytes;     // the member's first bytes, or the listing
};

// The member names as stored, one a line (`unzip -Z1`). The unzip program is found on the
// run's PATH and started with the run's variables.
ArchiveRead list_members(const host::ProcessEnvironment& env, const std::string& zip_host_path,
                         std::vector<std::string>& members);

// The bytes of `member` (`unzip -p`), at most `limit`.
ArchiveRead unpack_member(const host::ProcessEnvironment& env, const std::string& zip_host_path,
                          const std::string& member, std::size_t limit);

}  // namespace tarnix::operations
