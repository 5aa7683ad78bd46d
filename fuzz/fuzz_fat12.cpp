// Feeds arbitrary bytes to the FAT12 reader as a diskette image and walks everything it
// offers: listings, subdirectories, files, free space, and a write and delete on a copy.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/fat12_image.h"

namespace {

using tarnix::host::Fat12Error;
using tarnix::host::Fat12Image;

void walk(const Fat12Image& image, std::vector<std::string>& dir, int depth) {
  const auto entries = image.list(dir);
  if (!entries || depth > 4) return;
  for (const auto& entry : *entries) {
    if (entry.name == "." || entry.name == ".." || entry.name.empty()) continue;
    if ((entry.attributes & tarnix::host::fat_attr::volume) != 0) continue;
    dir.push_back(entry.name);
    try {
      if ((entry.attributes & tarnix::host::fat_attr::directory) != 0)
        walk(image, dir, depth + 1);
      else
        (void)image.read_file(dir);
    } catch (const Fat12Error&) {
    }
    dir.pop_back();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Fat12Image image(std::vector<std::uint8_t>(data, data + size));
    std::vector<std::string> dir;
    walk(image, dir, 0);
    (void)image.free_bytes();
    (void)image.volume_label();
    const std::uint8_t bytes[] = {1, 2, 3};
    image.write_file({"FUZZ.TXT"}, bytes, {});
    (void)image.remove_file({"FUZZ.TXT"});
    (void)image.make_directory({"FUZZDIR"}, {});
  } catch (const Fat12Error&) {
  }
  return 0;
}
