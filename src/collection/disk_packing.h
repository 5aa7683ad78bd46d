#pragma once
// Library disks: archives in CATNAME order fill disks of at most 362,496 bytes (a 360 KB
// diskette, as the copier counts them); an archive larger than that has a disk of its own.
// Past disk 999 there is no number: DISKNUM 0.
#include <cstdint>

namespace tarnix::collection {

inline constexpr std::uint64_t kDiskBytes = 362496;
inline constexpr int kLastDisk = 999;

class DiskPacker {
 public:
  // The disk of the next archive of `size` bytes, or 0 when the disks have run out.
  int place(std::uint64_t size);

 private:
  int disk_ = 1;
  std::uint64_t used_ = 0;
};

}  // namespace tarnix::collection
