/*
 * Reads the current directory's entries for the maintenance routines.
 */
#include "operations/directory_listing.h"

#include "host/dos.h"

namespace tarnix::operations {

std::vector<ListedEntry> list_current_directory(host::Dos& dos, std::size_t capacity) {
  const std::vector<host::DirEntry> entries = dos.directory("*.*");
  std::vector<ListedEntry> listing;
  // The bound counts entries read, so 250 with both dot entries among them yields at most 248.
  for (std::size_t i = 0; i < entries.size() && i < capacity; ++i) {
    if (entries[i].name == "." || entries[i].name == "..") continue;
    listing.push_back({entries[i].name, entries[i].attributes});
  }
  return listing;
}

}  // namespace tarnix::operations
