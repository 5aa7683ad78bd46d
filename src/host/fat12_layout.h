#pragma once
// Where the parts of a FAT12 image lie, and the low-level reads and writes of its FAT and
// directory slots. Used by Fat12Image; every offset is checked against the buffer.
//
// The image, in 512-byte sectors: the boot sector (bytes per sector at 11, sectors per cluster
// 13, reserved sectors 14, FAT count 16, root entries 17, total sectors 19 (or 32 when 0),
// media 21, sectors per FAT 22, sectors per track 24, heads 26, extended signature 0x29 at 38,
// serial 39, label 43, "FAT12   " 54, 0x55 0xAA at 510); the FAT copies (12-bit entries, two
// in three bytes; 0 free, 0xFF7 bad, 0xFF8-0xFFF end of chain; entries 0 and 1 hold the media
// byte); the root directory; then the data clusters, numbered from 2. A directory slot is 32
// bytes: name 8 + extension 3 (first byte 0x00 ends the directory, 0xE5 marks a deleted slot,
// 0x05 stands for a leading 0xE5), attributes 11, time 22 (h<<11 | m<<5 | s/2), date 24
// ((y-1980)<<9 | m<<5 | d), first cluster 26, size 28. Attribute 0x0F marks a long-name slot.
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
