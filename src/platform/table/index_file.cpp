#include "platform/table/index_file.h"

#include <cstring>
#include <vector>

#include "platform/runtime_error.h"

namespace tarnix::table {

namespace {

constexpr std::size_t fixed_header = 48;

void put(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::uint64_t get(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

bool sound_width(char type, unsigned width) {
  switch (type) {
    case 'C':
      return width >= 1 && width <= 255;
    case 'N':
    case 'D':
      return width == 8;
    case 'L':
      return width == 1;
    default:
      return false;
  }
}

// Compares a key with a sought text: only as many bytes as the text has.
int compare_prefix(std::string_view key, std::string_view sought) {
  const int c = std::memcmp(key.data(), sought.data(), std::min(key.size(), sought.size()));
  if (c != 0) return c;
  return sought.size() > key.size() ? -1 : 0;
}

}  // namespace

void index_corrupted(const std::string& shown_path) {
  throw RuntimeError(ErrorKind::Database, "index file corrupted", "SET INDEX", shown_path);
}

void IndexFile::corrupted() const {
  index_corrupted(shown_path_);
}

std::string encode_index_header(IndexHeader& h) {
  const std::size_t text = std::min<std::size_t>(h.key_text.size(), 255);
  h.entries_offset = static_cast<std::uint32_t>((fixed_header + text + 15) / 16 * 16);
  std::string out(h.entries_offset, '\0');
  std::memcpy(out.data(), index_magic.data(), index_magic.size());
  put(out, 8, index_version, 2);
  out[10] = h.key_type;
  put(out, 12, h.key_width, 2);
  put(out, 14, text, 2);
  put(out, 16, h.entry_count, 4);
  put(out, 20, h.table_records, 4);
  put(out, 24, static_cast<std::uint64_t>(h.table_size), 8);
  put(out, 32, static_cast<std::uint64_t>(h.table_mtime_ns), 8);
  put(out, 40, h.entries_offset, 4);
  std::memcpy(out.data() + fixed_header, h.key_text.data(), text);
  return out;
}

IndexFile::IndexFile(const std::string& host_path, const std::string& shown_path)
    : file_(host_path, shown_path, "SET INDEX"), shown_path_(shown_path), bytes_(file_.bytes()) {
  parse();
}

IndexFile::IndexFile(std::string_view bytes, std::string shown_path)
    : shown_path_(std::move(shown_path)), bytes_(bytes) {
  parse();
}

void IndexFile::parse() {
  if (bytes_.size() < fixed_header || bytes_.substr(0, 8) != index_magic ||
      get(bytes_, 8, 2) != index_version)
    corrupted();
  header_.key_type = bytes_[10];
  header_.key_width = static_cast<std::uint16_t>(get(bytes_, 12, 2));
  const std::size_t text = get(bytes_, 14, 2);
  header_.entry_count = static_cast<std::uint32_t>(get(bytes_, 16, 4));
  header_.table_records = static_cast<std::uint32_t>(get(bytes_, 20, 4));
  header_.table_size = static_cast<long long>(get(bytes_, 24, 8));
  header_.table_mtime_ns = static_cast<long long>(get(bytes_, 32, 8));
  header_.entries_offset = static_cast<std::uint32_t>(get(bytes_, 40, 4));
  if (!sound_width(header_.key_type, header_.key_width) || text > 255 ||
      fixed_header + text > header_.entries_offset || header_.entries_offset > bytes_.size())
    corrupted();
  entry_size_ = header_.key_width + 4u;
  const std::uint64_t entries = bytes_.size() - header_.entries_offset;
  if (entries != std::uint64_t{header_.entry_count} * entry_size_) corrupted();
  header_.key_text = std::string(bytes_.substr(fixed_header, text));
}

std::uint32_t IndexFile::recno(std::uint32_t i) const {
  return static_cast<std::uint32_t>(
      get(bytes_, header_.entries_offset + std::size_t{i} * entry_size_ + header_.key_width, 4));
}

bool IndexFile::entries_sound(std::uint32_t records) const {
  if (header_.entry_count != records) return false;
  std::vector<bool> seen(records + std::size_t{1}, false);
  for (std::uint32_t i = 0; i < header_.entry_count; ++i) {
    const std::uint32_t r = recno(i);
    if (r < 1 || r > records || seen[r]) return false;
    seen[r] = true;
    if (i == 0) continue;
    const int order = std::memcmp(key(i - 1).data(), key(i).data(), header_.key_width);
    if (order > 0 || (order == 0 && recno(i - 1) > r)) return false;
  }
  return true;
}

std::uint32_t IndexFile::lower_bound(std::string_view sought) const {
  std::uint32_t low = 0, high = header_.entry_count;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (compare_prefix(key(mid), sought) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

}  // namespace tarnix::table
