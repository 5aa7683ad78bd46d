#pragma once
// The soundness check of a FAT12 image's directory tree: every chain that a file or
// directory entry starts is a proper chain, and no cluster belongs to two of them. Reads and
// writes of files run it first, so a cross-linked or looping image is reported as damaged
// instead of being read wrongly or made worse.
#include <cstdint>
#include <vector>

#include "host/fat12_layout.h"

namespace tarnix::host::fat12 {

// Throws Fat12Error when a chain loops, leaves the data area, meets a free or bad cluster, or
// shares a cluster with another chain.
void check_tree(const std::vector<std::uint8_t>& bytes, const Layout& layout);

}  // namespace tarnix::host::fat12
