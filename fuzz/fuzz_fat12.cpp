// Feeds arbitrary bytes to the FAT12 reader as a diskette image and walks everything it
// offers: the tree check, listings of the root and of every subdirectory reached (a chain
// that loops or is shared must be refused, never followed for ever), files, free space, and
// in each directory found a write, date, rename and delete on a copy of the image, then the
// removal of the directory itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/fat12_check.h"
#include "host/fat12_image.h"
#include "host/fat12_layout.h"

namespace {

using tarnix::host::DosTime;
using tarnix::host::Fat12Error;
using tarnix::host::Fat12Image;
namespace fat_attr = tarnix::host::fat_attr;
using Path = std::vector<std::string>;

constexpr std::size_t max_directories = 64;

// Lists `dir` and reads its files; the subdirectories found are added to `found`.
void visit(const Fat12Image& image, const Path& dir, std::vector<Path>& found) {
  const auto entries = image.list(dir);
  if (!entries) return;
  for (const auto& entry : *entries) {
    if (entry.name == "." || entry.name == ".." || entry.name.empty()) continue;
    if ((entry.attributes & fat_attr::volume) != 0) continue;
    Path path = dir;
    path.push_back(entry.name);
    try {
      if ((entry.attributes & fat_attr::directory) != 0) {
        if (found.size() < max_directories) found.push_back(path);
      } else {
        (void)image.find(path);
        (void)image.read_file(path);
      }
    } catch (const Fat12Error&) {
    }
  }
}

// The changes the commands make, each on its own copy of the image.
void change_in(const Fat12Image& original, const Path& dir) {
  const std::uint8_t bytes[] = {1, 2, 3};
  Path file = dir;
  file.push_back("FUZZ.TXT");
  try {
    Fat12Image image = original;
    image.write_file(file, bytes, DosTime{2150, 1, 1});
    (void)image.set_time(file, DosTime{1970, 1, 1});
    (void)image.rename(file, "FUZZ2.TXT");
    file.back() = "FUZZ2.TXT";
    (void)image.remove_file(file);
    Path sub = dir;
    sub.push_back("FUZZDIR");
    (void)image.make_directory(sub, {});
    (void)image.remove_directory(sub);
  } catch (const Fat12Error&) {
  }
  if (dir.empty()) return;
  try {
    Fat12Image image = original;
    (void)image.remove_directory(dir);
  } catch (const Fat12Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const Fat12Image image(bytes);
    try {
      tarnix::host::fat12::check_tree(bytes, tarnix::host::fat12::read_layout(bytes));
    } catch (const Fat12Error&) {
    }
    // Breadth first over the tree, from the root: every directory the walk can reach.
    std::vector<Path> directories{Path{}};
    for (std::size_t i = 0; i < directories.size(); ++i) {
      const Path dir = directories[i];
      try {
        visit(image, dir, directories);
      } catch (const Fat12Error&) {
      }
      change_in(image, dir);
    }
    (void)image.free_bytes();
    (void)image.volume_label();
    Fat12Image labelled = image;
    (void)labelled.set_volume_label("FUZZ");
  } catch (const Fat12Error&) {
  }
  return 0;
}
