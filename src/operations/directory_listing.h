#pragma once
// The listing of "*.*" in the current directory that the maintenance routines walk: entry
// names as DOS lists them with their attribute letters (R H S V D A, each present only when
// set), in directory order, cut after 250 entries ("." and ".." count, as DOS lists them).
#include <cstddef>
#include <string>
#include <vector>

namespace tarnix::host {
class Dos;
}

namespace tarnix::operations {

inline constexpr std::size_t listing_capacity = 250;

struct ListedEntry {
  std::string name;
  std::string attributes;  // "D" for a plain directory, "DA" with the archive bit, ...
};

// The listing without the directory's own "." and ".." entries (which still take their two
// places of the 250). A root directory has none, so none of its entries is passed over.
std::vector<ListedEntry> list_current_directory(host::Dos& dos,
                                                std::size_t capacity = listing_capacity);

}  // namespace tarnix::operations
