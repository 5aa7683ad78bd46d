#include "host/fat12_check.h"

#include "host/fat12_image.h"

namespace tarnix::host::fat12 {
namespace {

constexpr std::uint8_t long_name_attributes = 0x0F;

// Slots that start no chain of their own: the end mark, deleted and long-name slots, the
// volume label and a subdirectory's "." and "..".
bool starts_chain(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  const std::uint8_t first = bytes[at];
  const std::uint8_t attributes = bytes[at + 11];
  if (first == 0xE5 || first == '.' || attributes == long_name_attributes) return false;
  return (attributes & fat_attr::volume) == 0;
}

}  // namespace

void check_tree(const std::vector<std::uint8_t>& bytes, const Layout& layout) {
  std::vector<bool> owned(std::size_t{layout.cluster_count} + 2, false);
  // Each directory is walked once: its clusters are claimed before it is queued, so a
  // directory that names an ancestor is a shared cluster, not an endless walk.
  std::vector<std::uint16_t> pending{0};
  while (!pending.empty()) {
    const std::uint16_t directory = pending.back();
    pending.pop_back();
    for (const auto at : directory_slots(bytes, layout, directory)) {
      if (bytes[at] == 0x00) break;
      if (!starts_chain(bytes, at)) continue;
      const std::uint16_t first = read16(bytes, at + 26);
      if (first == 0) continue;
      for (const auto cluster : chain(bytes, layout, first)) {
        if (owned[cluster]) throw Fat12Error("cross-linked clusters");
        owned[cluster] = true;
      }
      if ((bytes[at + 11] & fat_attr::directory) != 0) pending.push_back(first);
    }
  }
}

}  // namespace tarnix::host::fat12
