#pragma once
// Where the parts of a FAT12 image lie, and the low-level reads and writes of its FAT and
// directory slots. Used by Fat12Image; every offset is checked against the buffer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/diskette_format.h"
#include "host/dos_time.h"

namespace tarnix::host::fat12 {

constexpr std::uint16_t end_of_chain = 0xFFF;
constexpr std::size_t slot_bytes = 32;

struct Layout {
  FatGeometry geometry;
  std::size_t fat_offset = 0;
  std::size_t fat_bytes = 0;
  std::size_t root_offset = 0;
  std::size_t root_bytes = 0;
  std::size_t data_offset = 0;
  std::uint32_t cluster_bytes = 0;
  std::uint32_t cluster_count = 0;  // data clusters, numbered 2 .. cluster_count + 1
};

// Reads the boot sector; throws Fat12Error when the image is not a FAT12 diskette.
Layout read_layout(const std::vector<std::uint8_t>& bytes);

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at);
void write16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

std::uint16_t fat_get(const std::vector<std::uint8_t>& bytes, const Layout& layout,
                      std::uint32_t cluster);
// Sets the entry in every FAT copy.
void fat_set(std::vector<std::uint8_t>& bytes, const Layout& layout, std::uint32_t cluster,
             std::uint16_t value);
bool valid_cluster(const Layout& layout, std::uint32_t cluster);
// The clusters of a chain; throws Fat12Error on a free, bad, out-of-range or looping link.
std::vector<std::uint32_t> chain(const std::vector<std::uint8_t>& bytes, const Layout& layout,
                                 std::uint16_t first);
std::size_t cluster_offset(const Layout& layout, std::uint32_t cluster);

// Byte offsets of the 32-byte slots of a directory: the root region, or the clusters of a
// subdirectory's chain.
std::vector<std::size_t> directory_slots(const std::vector<std::uint8_t>& bytes,
                                         const Layout& layout, std::uint16_t first_cluster);

std::uint16_t fat_date(const DosTime& when);
std::uint16_t fat_time(const DosTime& when);
DosTime from_fat(std::uint16_t date, std::uint16_t time);

}  // namespace tarnix::host::fat12
