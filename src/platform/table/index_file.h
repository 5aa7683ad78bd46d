#pragma once
// Index files: a header (magic, format version, the key text as written, key type and
// width, the fingerprint of the table it was built from), then fixed-width entries (key,
// record number) sorted by key, equal keys in record order.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/mapped_file.h"

namespace tarnix::table {

struct IndexHeader {
  char key_type = 'C';  // C, N, D or L
  std::uint16_t key_width = 0;
  std::uint32_t entry_count = 0;
  std::uint32_t table_records = 0;
  long long table_size = 0;
  long long table_mtime_ns = 0;
  std::string key_text;
  std::uint32_t entries_offset = 0;
};

inline constexpr std::string_view index_magic = "TNXINDEX";
inline constexpr std::uint16_t index_version = 1;

std::string encode_index_header(IndexHeader& header);  // sets entries_offset

class IndexFile {
 public:
  // Raises "open error" when the file can't be opened, "index file corrupted" when it is
  // not a sound index of ours.
  IndexFile(const std::string& host_path, const std::string& shown_path);
  // Raises "open error" (ESTALE) once the file was found cut short on disk.
  void check() const { file_.check(); }
  explicit IndexFile(std::string_view bytes, std::string shown_path = {});

  const IndexHeader& header() const { return header_; }
  std::uint32_t size() const { return header_.entry_count; }
  std::string_view key(std::uint32_t i) const {
    return bytes_.substr(header_.entries_offset + std::size_t{i} * entry_size_, header_.key_width);
  }
  std::uint32_t recno(std::uint32_t i) const;
  // The first entry whose key is not below `key`, comparing only the first key.size() bytes
  // (a longer `key` than the width compares as above an equal key).
  std::uint32_t lower_bound(std::string_view key) const;
  // Reads every entry: each record number of a table of `records` records exactly once, keys
  // in order, equal keys in record order. Catches damage inside the entries.
  bool entries_sound(std::uint32_t records) const;

 private:
  void parse();
  [[noreturn]] void corrupted() const;

  MappedFile file_;
  std::string shown_path_;
  std::string_view bytes_;
  IndexHeader header_;
  std::size_t entry_size_ = 0;
};

[[noreturn]] void index_corrupted(const std::string& shown_path = {});

}  // namespace tarnix::table
