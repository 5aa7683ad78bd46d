/*
 * Turns the raw bytes of a diskette image into offsets and values: it parses the boot sector,
 * follows and edits the FAT, and packs DOS dates. read_layout has to run first, because the FAT,
 * chain and directory functions work from the Layout it returns. A file or subdirectory is then
 * followed from its first cluster by chain, which asks fat_get for each link, and cluster_offset
 * turns a cluster number into a byte position. No state is kept here: the caller owns the buffer,
 * and a malformed boot sector or chain raises Fat12Error.
 */
#include "host/fat12_layout.h"

#include "host/fat12_image.h"

namespace tarnix::host::fat12 {
namespace {

bool power_of_two(std::uint32_t value) {
  // Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, but 6 & 5 is 4. Zero
  // would pass that test too, so it is ruled out first.
  return value != 0 && (value & (value - 1)) == 0;
}

FatGeometry read_geometry(const std::vector<std::uint8_t>& bytes) {
  FatGeometry g;
  g.bytes_per_sector = read16(bytes, 11);
  g.sectors_per_cluster = bytes[13];
  g.reserved_sectors = read16(bytes, 14);
  g.fat_count = bytes[16];
  g.root_entries = read16(bytes, 17);
  g.total_sectors = read16(bytes, 19);
  g.media = bytes[21];
  g.sectors_per_fat = read16(bytes, 22);
  g.sectors_per_track = read16(bytes, 24);
  g.heads = read16(bytes, 26);
  return g;
}

void check_geometry(const FatGeometry& g) {
  if (g.bytes_per_sector != 512) throw Fat12Error("unsupported sector size");
  if (!power_of_two(g.sectors_per_cluster) || g.sectors_per_cluster > 64)
    throw Fat12Error("bad cluster size");
  if (g.reserved_sectors == 0 || g.fat_count == 0 || g.fat_count > 2 || g.sectors_per_fat == 0)
    throw Fat12Error("bad FAT layout");
  // Sixteen 32-byte slots fill one 512-byte sector, so a multiple of 16 makes the data area start
  // on a sector boundary.
  if (g.root_entries == 0 || g.root_entries % 16 != 0) throw Fat12Error("bad root directory size");
}

}  // namespace

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 2 > bytes.size()) throw Fat12Error("read beyond the image");
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return read16(bytes, at) | std::uint32_t{read16(bytes, at + 2)} << 16;
}

void write16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  if (at + 2 > bytes.size()) throw Fat12Error("write beyond the image");
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  write16(bytes, at, static_cast<std::uint16_t>(value));
  write16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

Layout read_layout(const std::vector<std::uint8_t>& bytes) {
  // read_geometry indexes some header bytes directly, without the bounds check of read16, so a
  // whole boot sector must be present first.
  if (bytes.size() < 512) throw Fat12Error("image too short");
  Layout layout;
  layout.geometry = read_geometry(bytes);
  const auto& g = layout.geometry;
  check_geometry(g);
  const std::size_t sector = g.bytes_per_sector;
  const std::size_t total = g.total_sectors != 0 ? g.total_sectors : read32(bytes, 32);
  layout.fat_offset = std::size_t{g.reserved_sectors} * sector;
  layout.fat_bytes = std::size_t{g.sectors_per_fat} * sector;
  layout.root_offset = layout.fat_offset + layout.fat_bytes * g.fat_count;
  layout.root_bytes = std::size_t{g.root_entries} * slot_bytes;
  layout.data_offset = layout.root_offset + layout.root_bytes;
  if (total * sector > bytes.size()) throw Fat12Error("image truncated");
  // Must come before the subtraction below, which is unsigned and would wrap if the root directory
  // ran past the last sector.
  if (layout.data_offset >= total * sector) throw Fat12Error("no data area");
  layout.cluster_bytes = static_cast<std::uint32_t>(sector * g.sectors_per_cluster);
  layout.cluster_count =
      static_cast<std::uint32_t>((total * sector - layout.data_offset) / layout.cluster_bytes);
  if (layout.cluster_count == 0 || layout.cluster_count >= 4085) throw Fat12Error("not FAT12");
  // The highest entry, cluster_count + 1, is read as two bytes. With 2847 clusters it starts at
  // 2848 * 3 / 2 = 4272, so 4274 bytes are needed and nine sectors (4608) are enough.
  if ((layout.cluster_count + 1) * 3 / 2 + 2 > layout.fat_bytes) throw Fat12Error("FAT too small");
  return layout;
}

bool valid_cluster(const Layout& layout, std::uint32_t cluster) {
  return cluster >= 2 && cluster < layout.cluster_count + 2;
}

std::uint16_t fat_get(const std::vector<std::uint8_t>& bytes, const Layout& layout,
                      std::uint32_t cluster) {
  // Cluster 4 is the low 12 bits of the pair at byte 6 of the FAT, cluster 5 the high 12 bits of
  // the pair at byte 7.
  const std::size_t at = layout.fat_offset + cluster * 3 / 2;
  const std::uint16_t pair = read16(bytes, at);
  return (cluster & 1) != 0 ? static_cast<std::uint16_t>(pair >> 4)
                            : static_cast<std::uint16_t>(pair & 0x0FFF);
}

void fat_set(std::vector<std::uint8_t>& bytes, const Layout& layout, std::uint32_t cluster,
             std::uint16_t value) {
  for (std::size_t copy = 0; copy < layout.geometry.fat_count; ++copy) {
    const std::size_t at = layout.fat_offset + copy * layout.fat_bytes + cluster * 3 / 2;
    std::uint16_t pair = read16(bytes, at);
    // The pair also holds four bits of the neighbouring entry, which the mask must keep.
    if ((cluster & 1) != 0)
      pair = static_cast<std::uint16_t>((pair & 0x000F) | (value << 4));
    else
      pair = static_cast<std::uint16_t>((pair & 0xF000) | (value & 0x0FFF));
    write16(bytes, at, pair);
  }
}

std::vector<std::uint32_t> chain(const std::vector<std::uint8_t>& bytes, const Layout& layout,
                                 std::uint16_t first) {
  std::vector<std::uint32_t> clusters;
  std::uint32_t cluster = first;
  while (cluster < 0xFF8) {
    // A first cluster of 0 throws here, so callers must handle an empty file themselves. 0xFF7
    // fails as well, since the highest number a layout allows is 4085 (0xFF5).
    if (!valid_cluster(layout, cluster)) throw Fat12Error("damaged cluster chain");
    // A chain without repeats cannot be longer than the number of data clusters, so reaching that
    // length with a link still to follow proves a loop.
    if (clusters.size() >= layout.cluster_count) throw Fat12Error("looping cluster chain");
    clusters.push_back(cluster);
    cluster = fat_get(bytes, layout, cluster);
  }
  return clusters;
}

std::size_t cluster_offset(const Layout& layout, std::uint32_t cluster) {
  return layout.data_offset + std::size_t{cluster - 2} * layout.cluster_bytes;
}

std::vector<std::size_t> directory_slots(const std::vector<std::uint8_t>& bytes,
                                         const Layout& layout, std::uint16_t first_cluster) {
  std::vector<std::size_t> slots;
  // Cluster 0 selects the root directory, which lies outside the data area and has no chain.
  if (first_cluster == 0) {
    for (std::size_t at = 0; at < layout.root_bytes; at += slot_bytes)
      slots.push_back(layout.root_offset + at);
    return slots;
  }
  for (auto cluster : chain(bytes, layout, first_cluster))
    for (std::size_t at = 0; at < layout.cluster_bytes; at += slot_bytes)
      slots.push_back(cluster_offset(layout, cluster) + at);
  return slots;
}

std::uint16_t fat_date(const DosTime& when) {
  const auto t = clamp_to_fat_range(when);
  return static_cast<std::uint16_t>((t.year - 1980) << 9 | t.month << 5 | t.day);
}

std::uint16_t fat_time(const DosTime& when) {
  const auto t = clamp_to_fat_range(when);
  // Seconds are stored halved, so odd ones are lost: 13:45:31 packs to 0x6DAF and reads back as
  // 13:45:30.
  return static_cast<std::uint16_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
}

DosTime from_fat(std::uint16_t date, std::uint16_t time) {
  return DosTime{1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                 time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

}  // namespace tarnix::host::fat12
