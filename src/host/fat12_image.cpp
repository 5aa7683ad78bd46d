/*
 * Reads and edits a FAT12 diskette image held in memory as one byte vector. An operation on a path
 * reads the layout from the boot sector, follows the path to a directory's first cluster, finds
 * the slot there and works on it and on the cluster chain it starts. Slot offsets stay valid
 * between steps because the image keeps its length. Edits that touch several places are made on a
 * copy that replaces bytes_ last, so an exception leaves the image unchanged. Reading file data
 * and changing file or directory entries are preceded by check_tree().
 */
#include "host/fat12_image.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/dos_path.h"
#include "host/fat12_check.h"
#include "host/fat12_layout.h"
#include "platform/text.h"

namespace tarnix::host {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fat12::Layout;

// As the first byte of a slot this marks a deleted entry, so a name that really begins with 0xE5
// is stored with 0x05 in its place.
constexpr std::uint8_t deleted_mark = 0xE5;
// The read-only, hidden, system and volume bits together. Tests compare the whole byte, as a test
// of the volume bit alone would also match long-name slots.
constexpr std::uint8_t long_name_attributes = 0x0F;

// A decoded entry with the place it came from. The entry is a copy: to change the image, write to
// the bytes at offset, which is equally valid in a working copy of the image.
struct Located {
  std::size_t offset = 0;  // of its directory slot
  FatEntry entry;
};

// Joins the padded 8+3 fields: "README  TXT" gives "README.TXT", and a blank extension gives no
// dot. A volume label uses the 11 bytes as one text, so it gets no dot.
std::string decode_name(const Bytes& bytes, std::size_t at, bool volume) {
  std::string raw(reinterpret_cast<const char*>(&bytes[at]), 11);
  if (static_cast<std::uint8_t>(raw[0]) == 0x05) raw[0] = static_cast<char>(deleted_mark);
  if (volume) return text::trim_right(raw);
  std::string name = text::trim_right(raw.substr(0, 8));
  const std::string ext = text::trim_right(raw.substr(8));
  return ext.empty() ? name : name + "." + ext;
}

FatEntry decode_entry(const Bytes& bytes, std::size_t at) {
  FatEntry entry;
  entry.attributes = bytes[at + 11];
  entry.name = decode_name(bytes, at, (entry.attributes & fat_attr::volume) != 0);
  // from_fat() takes the date first, although the time comes first in the slot.
  entry.written = fat12::from_fat(fat12::read16(bytes, at + 24), fat12::read16(bytes, at + 22));
  entry.first_cluster = fat12::read16(bytes, at + 26);
  entry.size = fat12::read32(bytes, at + 28);
  return entry;
}

// Live entries of a directory in slot order.
std::vector<Located> read_entries(const Bytes& bytes, const Layout& layout, std::uint16_t first) {
  std::vector<Located> out;
  for (auto at : fat12::directory_slots(bytes, layout, first)) {
    // A first byte of 0 ends the directory; the slots after it are not looked at.
    if (bytes[at] == 0x00) break;
    if (bytes[at] == deleted_mark || bytes[at + 11] == long_name_attributes) continue;
    // Volume labels and a subdirectory's "." and ".." are kept, so callers that do not want them
    // must filter them out.
    out.push_back({at, decode_entry(bytes, at)});
  }
  return out;
}

std::optional<Located> find_in(const Bytes& bytes, const Layout& layout, std::uint16_t dir,
                               std::string_view name) {
  for (auto& located : read_entries(bytes, layout, dir)) {
    // A label is no file, and may have the same text as a file's name.
    if ((located.entry.attributes & fat_attr::volume) != 0) continue;
    if (equals_ignore_case(located.entry.name, name)) return located;
  }
  return std::nullopt;
}

// The first cluster of a directory (0 for the root); nullopt when it does not exist.
std::optional<std::uint16_t> find_directory(const Bytes& bytes, const Layout& layout,
                                            const std::vector<std::string>& dir) {
  // An empty path stays at 0, the root. A ".." entry whose parent is the root also holds 0, so 0
  // is accepted below as a directory's cluster.
  std::uint16_t cluster = 0;
  for (const auto& component : dir) {
    const auto found = find_in(bytes, layout, cluster, component);
    if (!found || (found->entry.attributes & fat_attr::directory) == 0) return std::nullopt;
    cluster = found->entry.first_cluster;
    if (cluster != 0 && !fat12::valid_cluster(layout, cluster))
      throw Fat12Error("damaged directory entry");
  }
  return cluster;
}

std::uint16_t require_directory(const Bytes& bytes, const Layout& layout,
                                const std::vector<std::string>& dir) {
  const auto cluster = find_directory(bytes, layout, dir);
  if (!cluster) throw Fat12NoPath("path not found");
  return *cluster;
}

// Finds up to count free clusters, lowest numbers first, without reserving them. Numbering starts
// at 2, so 2847 clusters run from 2 to 2848. A result shorter than count means that the disk has
// no more.
std::vector<std::uint32_t> free_list(const Bytes& bytes, const Layout& layout, std::size_t count) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = 2; c < layout.cluster_count + 2 && out.size() < count; ++c)
    if (fat12::fat_get(bytes, layout, c) == 0) out.push_back(c);
  return out;
}

std::uint32_t count_free(const Bytes& bytes, const Layout& layout) {
  std::uint32_t count = 0;
  for (std::uint32_t c = 2; c < layout.cluster_count + 2; ++c)
    if (fat12::fat_get(bytes, layout, c) == 0) ++count;
  return count;
}

// Chains the clusters in the order given: {5, 6, 9} sets 5 to 6, 6 to 9, and 9 to the end mark. An
// empty list changes nothing.
void link(Bytes& bytes, const Layout& layout, const std::vector<std::uint32_t>& clusters) {
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const bool last = i + 1 == clusters.size();
    fat12::fat_set(bytes, layout, clusters[i],
                   last ? fat12::end_of_chain : static_cast<std::uint16_t>(clusters[i + 1]));
  }
}

void release_chain(Bytes& bytes, const Layout& layout, std::uint16_t first) {
  // An empty file has first cluster 0 and owns no chain.
  if (first == 0) return;
  // The chain is collected before the loop starts, so clearing an entry does not cut off the walk
  // to the next.
  for (auto c : fat12::chain(bytes, layout, first)) fat12::fat_set(bytes, layout, c, 0);
}

// Reserves clusters by linking them into a chain of their own. The count is checked before
// linking, so a full disk throws with the FAT untouched. A count of 0 succeeds with an empty list.
std::vector<std::uint32_t> allocate(Bytes& bytes, const Layout& layout, std::size_t count) {
  auto clusters = free_list(bytes, layout, count);
  if (clusters.size() < count) throw Fat12Full("Insufficient disk space");
  link(bytes, layout, clusters);
  return clusters;
}

// Rounds up: with 512-byte clusters, 513 bytes give (513 + 511) / 512 = 2, 512 bytes give 1, and 0
// bytes give 0.
std::size_t clusters_for(const Layout& layout, std::size_t size) {
  return (size + layout.cluster_bytes - 1) / layout.cluster_bytes;
}

// A free slot in a directory; a full subdirectory grows by one cluster, the root cannot.
std::size_t free_slot(Bytes& bytes, const Layout& layout, std::uint16_t dir) {
  const auto slots = fat12::directory_slots(bytes, layout, dir);
  for (auto at : slots)
    if (bytes[at] == 0x00 || bytes[at] == deleted_mark) return at;
  if (dir == 0) throw Fat12RootFull("Root directory full");
  const auto added = allocate(bytes, layout, 1).front();
  const auto last = fat12::chain(bytes, layout, dir).back();
  // The new cluster already carries the end mark from allocate(), so hooking it behind the old
  // last cluster leaves a properly ended chain.
  fat12::fat_set(bytes, layout, last, static_cast<std::uint16_t>(added));
  const auto at = fat12::cluster_offset(layout, added);
  // Old file data left in the cluster would be read as directory entries; zeros make its slots end
  // marks.
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), layout.cluster_bytes, 0);
  return at;
}

// Creation (13-17), last access (18) and modification (22-25) all get `when`: readers differ
// in which of them they show.
void write_times(Bytes& bytes, std::size_t at, const DosTime& when) {
  const auto time = fat12::fat_time(when);
  const auto date = fat12::fat_date(when);
  // The FAT time counts in steps of two seconds, and this byte adds the rest in hundredths: second
  // 37 gives 37 % 2 * 100 = 100, one second more than the stored 36.
  bytes[at + 13] = static_cast<std::uint8_t>(clamp_to_fat_range(when).second % 2 * 100);
  fat12::write16(bytes, at + 14, time);
  fat12::write16(bytes, at + 16, date);
  fat12::write16(bytes, at + 18, date);
  fat12::write16(bytes, at + 22, time);
  fat12::write16(bytes, at + 24, date);
}

// The checksum of an 11-byte short name that its long-name slots carry at byte 13.
std::uint8_t short_name_checksum(const Bytes& bytes, std::size_t at) {
  std::uint8_t sum = 0;
  // Rotates the sum right by one bit and adds the next byte, modulo 256. After 'A' (0x41) the
  // rotation gives 0xA0, and adding 'B' (0x42) gives 0xE2.
  for (std::size_t i = 0; i < 11; ++i)
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + bytes[at + i]);
  return sum;
}

// Marks the long-name slots just before a short entry deleted, as they name only it.
void drop_long_name(Bytes& bytes, const Layout& layout, std::uint16_t dir, std::size_t entry) {
  // The checksum covers the short name as it stands in the slot, so callers must run this before
  // they overwrite the name or mark the entry deleted.
  const auto slots = fat12::directory_slots(bytes, layout, dir);
  const auto here = std::find(slots.begin(), slots.end(), entry);
  const auto checksum = short_name_checksum(bytes, entry);
  // Long-name slots lie before their short entry, so the walk goes backwards. It stops at a slot
  // that is deleted, of another kind or of another checksum, which belongs to something else.
  for (auto slot = here; slot != slots.begin();) {
    --slot;
    const auto at = *slot;
    if (bytes[at] == deleted_mark || bytes[at + 11] != long_name_attributes ||
        bytes[at + 13] != checksum)
      break;
    // The slot with bit 0x40 holds the end of the long name and lies farthest from the short
    // entry, so nothing before it belongs to this name.
    const bool first_of_name = (bytes[at] & 0x40) != 0;
    bytes[at] = deleted_mark;
    if (first_of_name) break;
  }
}

// Rewrites a whole 32-byte slot. short_name must hold the padded 11 bytes that to_short_name()
// returns, as they are copied without a length check; fields not set here become 0.
void write_slot(Bytes& bytes, std::size_t at, const std::string& short_name,
                std::uint8_t attributes, std::uint16_t first, std::uint32_t size,
                const DosTime& when) {
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), fat12::slot_bytes, 0);
  std::memcpy(&bytes[at], short_name.data(), 11);
  // Stored as it is, this first byte would make the new entry look deleted.
  if (bytes[at] == deleted_mark) bytes[at] = 0x05;
  bytes[at + 11] = attributes;
  write_times(bytes, at, when);
  fat12::write16(bytes, at + 26, first);
  fat12::write32(bytes, at + 28, size);
}

// Expects as many clusters as clusters_for() gives for the data; with more, the subtraction of
// from would wrap around. For 700 bytes in 512-byte clusters, the second gets 700 - 512 = 188
// bytes and 324 zeros.
void write_data(Bytes& bytes, const Layout& layout, const std::vector<std::uint32_t>& clusters,
                std::span<const std::uint8_t> data) {
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const auto at = fat12::cluster_offset(layout, clusters[i]);
    const auto from = i * layout.cluster_bytes;
    const auto count = std::min<std::size_t>(layout.cluster_bytes, data.size() - from);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), layout.cluster_bytes, 0);
    std::memcpy(&bytes[at], data.data() + from, count);
  }
}

bool valid_short_char(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  // Bytes from 128 up are letters of the DOS code pages, so they are accepted without a closer
  // look.
  if (byte >= 128 || std::isalnum(byte)) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(ch) != std::string_view::npos;
}

// Splits a path into its directory and its last name. A path of one name gives an empty directory
// list, which means the root.
std::pair<std::vector<std::string>, std::string> split_last(const std::vector<std::string>& path) {
  if (path.empty()) throw Fat12BadName("no file name");
  return {std::vector<std::string>(path.begin(), path.end() - 1), path.back()};
}

// Fills in the fields that are not zero, so the sector must come in zeroed. The numbers are the
// byte offsets of the FAT boot sector format.
void write_boot_sector(Bytes& bytes, const FatGeometry& g, std::string_view label,
                       std::uint32_t serial) {
  // A short jump counts from the byte after its two: 2 + 0x3C = 62, where the boot code below
  // begins. The third byte is a NOP.
  const std::uint8_t jump[] = {0xEB, 0x3C, 0x90};
  std::memcpy(&bytes[0], jump, 3);
  std::memcpy(&bytes[3], "TARNIX  ", 8);
  fat12::write16(bytes, 11, g.bytes_per_sector);
  bytes[13] = g.sectors_per_cluster;
  fat12::write16(bytes, 14, g.reserved_sectors);
  bytes[16] = g.fat_count;
  fat12::write16(bytes, 17, g.root_entries);
  fat12::write16(bytes, 19, g.total_sectors);
  bytes[21] = g.media;
  fat12::write16(bytes, 22, g.sectors_per_fat);
  fat12::write16(bytes, 24, g.sectors_per_track);
  fat12::write16(bytes, 26, g.heads);
  // Tells readers that the serial number, label and file system name after it are present;
  // serial() tests for it.
  bytes[38] = 0x29;
  fat12::write32(bytes, 39, serial);
  std::string padded = label.empty() ? std::string("NO NAME") : to_upper_ascii(label);
  padded.resize(11, ' ');
  std::memcpy(&bytes[43], padded.data(), 11);
  std::memcpy(&bytes[54], "FAT12   ", 8);
  bytes[62] = 0xEB;  // the boot code only waits: this is no system disk
  bytes[63] = 0xFE;
  bytes[510] = 0x55;
  bytes[511] = 0xAA;
}

}  // namespace

// Gives the name in the slot's form, upper case and padded: "readme.txt" becomes "README  TXT". A
// name that does not fit 8.3 is refused, not shortened: ".profile" has no base, and "a.b.c" has a
// second dot.
std::optional<std::string> to_short_name(std::string_view name) {
  const auto dot = name.find('.');
  const auto base = name.substr(0, dot);
  const auto ext = dot == name.npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != ext.npos)
    return std::nullopt;
  if (!std::all_of(base.begin(), base.end(), valid_short_char) ||
      !std::all_of(ext.begin(), ext.end(), valid_short_char))
    return std::nullopt;
  std::string out = to_upper_ascii(base);
  out.resize(8, ' ');
  std::string upper_ext = to_upper_ascii(ext);
  upper_ext.resize(3, ' ');
  return out + upper_ext;
}

std::vector<std::uint8_t> Fat12Image::format(DisketteFormat format, std::string_view label,
                                             std::uint32_t serial) {
  const auto g = geometry_of(format);
  Bytes bytes(image_bytes(format), 0);
  write_boot_sector(bytes, g, label, serial);
  // The layout is read back from the boot sector just written, so that must come first.
  const auto layout = fat12::read_layout(bytes);
  for (std::size_t copy = 0; copy < g.fat_count; ++copy) {
    const auto at = layout.fat_offset + copy * layout.fat_bytes;
    // The first three bytes hold the 12-bit entries 0 and 1, which stand for no cluster. With
    // media byte 0xF0 they read 0xFF0 and 0xFFF.
    bytes[at] = g.media;
    bytes[at + 1] = 0xFF;
    bytes[at + 2] = 0xFF;
  }
  // Without a label the root stays empty, although the boot sector then says "NO NAME".
  if (!label.empty()) {
    std::string padded = to_upper_ascii(label.substr(0, 11));
    padded.resize(11, ' ');
    write_slot(bytes, layout.root_offset, padded, fat_attr::volume, 0, 0, dos_time_now());
  }
  return bytes;
}

Fat12Image::Fat12Image(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  // Uses bytes_, as the parameter has been moved from by now.
  geometry_ = fat12::read_layout(bytes_).geometry;
}

// An empty path lists the root. nullopt means there is no such directory, while an empty directory
// gives an empty vector.
std::optional<std::vector<FatEntry>> Fat12Image::list(const std::vector<std::string>& dir) const {
  const auto layout = fat12::read_layout(bytes_);
  const auto cluster = find_directory(bytes_, layout, dir);
  if (!cluster) return std::nullopt;
  std::vector<FatEntry> out;
  for (auto& located : read_entries(bytes_, layout, *cluster)) out.push_back(located.entry);
  return out;
}

std::optional<FatEntry> Fat12Image::find(const std::vector<std::string>& path) const {
  const auto layout = fat12::read_layout(bytes_);
  const auto [dir, name] = split_last(path);
  const auto cluster = find_directory(bytes_, layout, dir);
  if (!cluster) return std::nullopt;
  const auto found = find_in(bytes_, layout, *cluster, name);
  if (!found) return std::nullopt;
  return found->entry;
}

std::vector<std::uint8_t> Fat12Image::read_file(const std::vector<std::string>& path) const {
  const auto layout = fat12::read_layout(bytes_);
  const auto entry = find(path);
  if (!entry || (entry->attributes & fat_attr::directory) != 0) throw Fat12Error("file not found");
  // Comes after the search, so a missing file is reported as not found before the tree is checked.
  fat12::check_tree(bytes_, layout);
  // An empty file may have first cluster 0, which starts no chain.
  if (entry->size == 0) return {};
  const auto clusters = fat12::chain(bytes_, layout, entry->first_cluster);
  // The size and the chain are stored apart and may disagree. A size of 1300 needs three 512-byte
  // clusters; two hold 1024 bytes and are refused. A longer chain is accepted and read up to the
  // size.
  if (clusters.size() * layout.cluster_bytes < entry->size) throw Fat12Error("damaged file");
  Bytes out;
  out.reserve(entry->size);
  for (auto c : clusters) {
    const auto at = fat12::cluster_offset(layout, c);
    const auto count = std::min<std::size_t>(layout.cluster_bytes, entry->size - out.size());
    out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at + count));
    if (out.size() == entry->size) break;
  }
  return out;
}

// Creates or replaces a file; problems are reported by exceptions. Until the final move everything
// happens in the copy, so when the new data does not fit, the old file is still there.
void Fat12Image::write_file(const std::vector<std::string>& path,
                            std::span<const std::uint8_t> data, const DosTime& written) {
  Bytes work = bytes_;
  const auto layout = fat12::read_layout(work);
  fat12::check_tree(work, layout);
  const auto [dir_path, name] = split_last(path);
  const auto dir = require_directory(work, layout, dir_path);
  const auto short_name = to_short_name(name);
  if (!short_name) throw Fat12BadName("invalid file name");
  const auto existing = find_in(work, layout, dir, name);
  if (existing && (existing->entry.attributes &
                   (fat_attr::directory | fat_attr::volume | fat_attr::read_only)) != 0)
    throw Fat12Denied("Access denied");
  // Released before the allocation, so the new contents can reuse the old clusters even on a full
  // disk.
  if (existing) release_chain(work, layout, existing->entry.first_cluster);
  // A replaced file keeps its slot. For a new one the search may use up a cluster to extend the
  // directory, which is why it runs before the data clusters are counted out.
  const auto slot = existing ? existing->offset : free_slot(work, layout, dir);
  const auto clusters = allocate(work, layout, clusters_for(layout, data.size()));
  write_data(work, layout, clusters, data);
  // An empty file gets first cluster 0, the value release_chain() and check_tree() take as no
  // chain.
  const auto first = clusters.empty() ? std::uint16_t{0} : static_cast<std::uint16_t>(clusters[0]);
  write_slot(work, slot, *short_name, fat_attr::archive, first,
             static_cast<std::uint32_t>(data.size()), written);
  bytes_ = std::move(work);
}

// Returns false for a missing file, a directory or a read-only file; a damaged image throws
// instead.
bool Fat12Image::remove_file(const std::vector<std::string>& path) {
  const auto layout = fat12::read_layout(bytes_);
  fat12::check_tree(bytes_, layout);
  const auto [dir_path, name] = split_last(path);
  const auto dir = find_directory(bytes_, layout, dir_path);
  if (!dir) return false;
  const auto found = find_in(bytes_, layout, *dir, name);
  if (!found || (found->entry.attributes & (fat_attr::directory | fat_attr::read_only)) != 0)
    return false;
  Bytes work = bytes_;
  release_chain(work, layout, found->entry.first_cluster);
  // Must run while the short name is intact, since the mark below replaces the first byte that the
  // checksum covers.
  drop_long_name(work, layout, *dir, found->offset);
  work[found->offset] = deleted_mark;
  bytes_ = std::move(work);
  return true;
}

bool Fat12Image::set_volume_label(std::string_view label) {
  const auto layout = fat12::read_layout(bytes_);
  // Longer labels are cut to 11 characters.
  std::string padded = to_upper_ascii(label.substr(0, 11));
  padded.resize(11, ' ');
  Bytes work = bytes_;
  std::optional<std::size_t> slot;
  for (const auto& located : read_entries(work, layout, 0))
    if ((located.entry.attributes & fat_attr::volume) != 0) slot = located.offset;
  try {
    if (!slot) slot = free_slot(work, layout, 0);
  } catch (const Fat12Full&) {
    return false;
  }
  write_slot(work, *slot, padded, fat_attr::volume, 0, 0, dos_time_now());
  // The label is stored twice, in a root slot and in the boot sector, and both are kept alike.
  std::memcpy(&work[43], padded.data(), 11);
  bytes_ = std::move(work);
  return true;
}

// Changes the name bytes alone, so the contents, attributes and times stay; directories can be
// renamed too. The edit is made in place, after the tests that can refuse it.
bool Fat12Image::rename(const std::vector<std::string>& from, std::string_view new_name) {
  const auto layout = fat12::read_layout(bytes_);
  fat12::check_tree(bytes_, layout);
  const auto [dir_path, name] = split_last(from);
  const auto dir = find_directory(bytes_, layout, dir_path);
  const auto short_name = to_short_name(new_name);
  if (!dir || !short_name) return false;
  const auto found = find_in(bytes_, layout, *dir, name);
  const auto clash = find_in(bytes_, layout, *dir, new_name);
  // A match at the same offset is the entry itself, so giving a file its present name is no clash.
  if (!found || (clash && clash->offset != found->offset)) return false;
  // Must precede the copy, as the checksum is taken from the old name still in the slot.
  drop_long_name(bytes_, layout, *dir, found->offset);  // it would name the old short name
  std::memcpy(&bytes_[found->offset], short_name->data(), 11);
  if (bytes_[found->offset] == deleted_mark) bytes_[found->offset] = 0x05;
  return true;
}

bool Fat12Image::set_time(const std::vector<std::string>& path, const DosTime& written) {
  const auto layout = fat12::read_layout(bytes_);
  fat12::check_tree(bytes_, layout);
  const auto [dir_path, name] = split_last(path);
  const auto dir = find_directory(bytes_, layout, dir_path);
  if (!dir) return false;
  const auto found = find_in(bytes_, layout, *dir, name);
  if (!found) return false;
  // Changes fields inside one slot, so no working copy is needed.
  write_times(bytes_, found->offset, written);
  return true;
}

bool Fat12Image::make_directory(const std::vector<std::string>& path, const DosTime& written) {
  Bytes work = bytes_;
  const auto layout = fat12::read_layout(work);
  fat12::check_tree(work, layout);
  const auto [dir_path, name] = split_last(path);
  const auto parent = find_directory(work, layout, dir_path);
  const auto short_name = to_short_name(name);
  // Files and directories share one set of names, so an entry of either kind refuses the new
  // directory.
  if (!parent || !short_name || find_in(work, layout, *parent, name)) return false;
  try {
    // This may already have extended the parent when the next allocation fails; dropping the copy
    // undoes that as well.
    const auto slot = free_slot(work, layout, *parent);
    const auto cluster = allocate(work, layout, 1).front();
    const auto at = fat12::cluster_offset(layout, cluster);
    std::fill_n(work.begin() + static_cast<std::ptrdiff_t>(at), layout.cluster_bytes, 0);
    const auto self = static_cast<std::uint16_t>(cluster);
    write_slot(work, at, ".          ", fat_attr::directory, self, 0, written);
    // The parent's first cluster, 0 for the root, is what find_directory() follows for "..".
    // Directories record size 0, as their length follows from the chain.
    write_slot(work, at + 32, "..         ", fat_attr::directory, *parent, 0, written);
    write_slot(work, slot, *short_name, fat_attr::directory, self, 0, written);
  } catch (const Fat12Full&) {
    return false;
  }
  bytes_ = std::move(work);
  return true;
}

bool Fat12Image::remove_directory(const std::vector<std::string>& path) {
  const auto layout = fat12::read_layout(bytes_);
  fat12::check_tree(bytes_, layout);
  const auto [dir_path, name] = split_last(path);
  const auto parent = find_directory(bytes_, layout, dir_path);
  if (!parent) return false;
  const auto found = find_in(bytes_, layout, *parent, name);
  if (!found || (found->entry.attributes & fat_attr::directory) == 0) return false;
  // Long-name and deleted slots do not count as contents, since read_entries() skips them.
  for (const auto& inner : read_entries(bytes_, layout, found->entry.first_cluster))
    if (inner.entry.name != "." && inner.entry.name != "..") return false;
  Bytes work = bytes_;
  release_chain(work, layout, found->entry.first_cluster);
  drop_long_name(work, layout, *parent, found->offset);
  work[found->offset] = deleted_mark;
  bytes_ = std::move(work);
  return true;
}

// Counted anew from the FAT at each call; no running total is kept that an edit would have to
// update.
std::uint32_t Fat12Image::free_clusters() const {
  return count_free(bytes_, fat12::read_layout(bytes_));
}

std::uint32_t Fat12Image::cluster_bytes() const {
  return fat12::read_layout(bytes_).cluster_bytes;
}

std::uint64_t Fat12Image::free_bytes() const {
  // Widened before multiplying, so the product is computed in 64 bits.
  return std::uint64_t{free_clusters()} * cluster_bytes();
}

// Covers the data area alone, without the boot sector, FATs and root directory: 2847 clusters of
// 512 bytes give 1457664.
std::uint64_t Fat12Image::total_bytes() const {
  const auto layout = fat12::read_layout(bytes_);
  return std::uint64_t{layout.cluster_count} * layout.cluster_bytes;
}

// Looks at the root directory and not at the boot sector, so a disk formatted without a label
// gives nullopt instead of "NO NAME".
std::optional<std::string> Fat12Image::volume_label() const {
  const auto layout = fat12::read_layout(bytes_);
  for (const auto& located : read_entries(bytes_, layout, 0))
    if ((located.entry.attributes & fat_attr::volume) != 0 &&
        located.entry.attributes != long_name_attributes)
      return located.entry.name;
  return std::nullopt;
}

std::uint32_t Fat12Image::serial() const {
  // Without the 0x29 mark these bytes hold no serial number, and 0 is returned.
  return bytes_[38] == 0x29 ? fat12::read32(bytes_, 39) : 0;
}

}  // namespace tarnix::host
