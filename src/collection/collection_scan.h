#pragma once
// The archives under the folders of a collection, found without following links out of them
// and without entering an edition made from a collection (its library repeats archives):
// each ZIP archive with the folder it lies in, and every other entry worth a word (archives of
// other formats, links, FIFOs, unreadable folders) with the reason it was passed over.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnix::collection {

// A folder archives lie in, named once for all of them.
struct ArchiveFolder {
  std::string type_folder;   // its name; empty at a given folder's top
  std::string folder_label;  // its path below the given folder ("GAMES/ARCADE")
};

struct FoundArchive {
  std::string path;          // host path (a string: a path object keeps each of its parts besides)
  std::uint32_t folder = 0;  // in CollectionScan::folders
};

struct PassedOver {
  std::filesystem::path path;
  std::string reason;
};

struct CollectionScan {
  std::vector<ArchiveFolder> folders;
  std::vector<FoundArchive> archives;  // in path order, each folder's archives together
  std::vector<PassedOver> passed_over;
};

// `excluded` (the folder a new edition is built in, which may lie inside one of the folders)
// is not entered.
CollectionScan scan_collection(const std::vector<std::filesystem::path>& folders,
                               const std::filesystem::path& excluded = {});

}  // namespace tarnix::collection
