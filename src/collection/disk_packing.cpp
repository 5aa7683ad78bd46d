/*
 * Hands out disk numbers in call order, keeping the current disk and its fill between calls.
 */
#include "collection/disk_packing.h"

namespace tarnix::collection {

int DiskPacker::place(std::uint64_t size) {
  if (used_ > 0 && (used_ + size > kDiskBytes || used_ >= kDiskBytes)) ++disk_, used_ = 0;
  if (disk_ > kLastDisk) return 0;
  used_ += size == 0 ? 1 : size;
  return disk_;
}

}  // namespace tarnix::collection
