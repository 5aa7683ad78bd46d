#pragma once
// Index files: a header (magic, format version, the key text as written, key type and
// width, the fingerprint of the table it was built from, a checksum of the page sums and
// one of the header itself), then fixed-width entries (key, record number) sorted by key,
// equal keys in record order, then one checksum per page of entries.
//
// The builder checks every entry; opening a file checks only its header and size, so the
// cost of opening does not grow with the table. A page of entries is checked (its sum, key
// order and record range) the first time anything in it is read; a page that fails raises
// IndexDamaged before any of its entries is used.
// The file layout: docs/formats/ntx.md.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime_error.h"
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
  std::uint32_t entries_per_page = 0;
  std::uint64_t entries_checksum = 0;  // the checksum of the page sums

  std::size_t entry_size() const { return key_width + 4u; }
  std::uint32_t page_count() const;
  std::uint64_t file_size() const;  // what a sound file with this header measures
};

inline constexpr std::string_view index_magic = "TNXINDEX";
inline constexpr std::uint16_t index_version = 2;
// No header is longer: reading this many bytes from the start always takes in all of it.
inline constexpr std::size_t index_header_limit = 336;

// Entries per page for entries of `entry_size` bytes (pages of about 16 KB).
std::uint32_t entries_per_page_for(std::size_t entry_size);
// Sets entries_offset; entries_per_page and entries_checksum must be set already.
std::string encode_index_header(IndexHeader& header);
// The header held by a file's first bytes, checked (magic, version, key type and width, its
// own checksum, and `file_size` against what it describes); nullopt when it is unsound.
std::optional<IndexHeader> decode_index_header(std::string_view first_bytes,
                                               std::uint64_t file_size);

// An index whose entries were found damaged while reading them.
struct IndexDamaged : RuntimeError {
  explicit IndexDamaged(const std::string& shown_path);
};

class IndexFile {
 public:
  // Raises "open error" when the file can't be opened, "index file corrupted" when its
  // header is not a sound one of ours.
  IndexFile(const std::string& host_path, const std::string& shown_path);
  // Raises "open error" (ESTALE) once the file was found cut short on disk.
  void check() const { file_.check(); }
  explicit IndexFile(std::string_view bytes, std::string shown_path = {});

  const IndexHeader& header() const { return header_; }
  std::uint32_t size() const { return header_.entry_count; }
  // Entries are checked page by page on first use (IndexDamaged when a page is unsound).
  std::string_view key(std::uint32_t i) const {
    check_page_of(i);
    return raw_key(i);
  }
  std::uint32_t recno(std::uint32_t i) const {
    check_page_of(i);
    return raw_recno(i);
  }
  // The first entry whose key is not below `key`, comparing only the first key.size() bytes
  // (a longer `key` than the width compares as above an equal key).
  std::uint32_t lower_bound(std::string_view key) const;
  // Reads every entry: the page sums and their checksum, each record number of a table of
  // `records` records exactly once, keys in order, equal keys in record order.
  bool entries_sound(std::uint32_t records) const;
  // Bytes of the file read so far (header, checked pages).
  std::uint64_t bytes_read() const { return bytes_read_.load(std::memory_order_relaxed); }

 private:
  void parse();
  [[noreturn]] void corrupted() const;
  std::string_view raw_key(std::uint32_t i) const {
    return bytes_.substr(header_.entries_offset + std::size_t{i} * entry_size_, header_.key_width);
  }
  std::uint32_t raw_recno(std::uint32_t i) const;
  std::string_view page_bytes(std::uint32_t page) const;
  std::uint64_t stored_page_sum(std::uint32_t page) const;
  void check_page_of(std::uint32_t i) const {
    const std::uint32_t page = i / header_.entries_per_page;
    if (i < header_.entry_count && !checked_[page].load(std::memory_order_acquire))
      check_page(page);
  }
  void check_page(std::uint32_t page) const;
  bool page_sound(std::uint32_t page) const;

  MappedFile file_;
  std::string shown_path_;
  std::string_view bytes_;
  IndexHeader header_;
  std::size_t entry_size_ = 0;
  std::unique_ptr<std::atomic<bool>[]> checked_;
  mutable std::atomic<std::uint64_t> bytes_read_{0};
};

[[noreturn]] void index_corrupted(const std::string& shown_path = {});

// The cheap check of an index file on disk: reads at most index_header_limit bytes and
// answers whether its header is sound and records `records`, `table_size` and
// `table_mtime_ns`. `bytes_read` (when given) is increased by the bytes read.
struct TableStamp {
  std::uint32_t records = 0;
  long long size = 0;
  long long mtime_ns = 0;
};
bool index_header_matches(const std::string& host_path, const TableStamp& stamp,
                          std::uint64_t* bytes_read = nullptr);

// After a change to the table that moved no key of this index (a field it does not read
// changed, a deletion mark): when the index matches the table as it was (`before`), it is
// written anew with the fingerprint of the table as it is (`after`), its entries as they were,
// under a temporary name and renamed into place. False (nothing written) when it did not match.
bool restamp_index(const std::string& host_path, const std::string& shown_path,
                   const TableStamp& before, const TableStamp& after);

}  // namespace tarnix::table
