#pragma once
// The members of a ZIP archive as its central directory lists them, read from the archive's
// bytes without unpacking anything. Damaged, cut or hostile directories are refused with a
// reason, never read past the bytes given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::collection {

struct ZipMember {
  std::string name;          // as stored (code page 437 or UTF-8 bytes), "/" between folders
  std::uint16_t method = 0;  // 0 stored, 8 deflated, 1 shrunk, 6 imploded, ...
  bool encrypted = false;
  std::uint16_t dos_time = 0;
  std::uint16_t dos_date = 0;
  std::uint32_t crc = 0;
  std::uint32_t packed_size = 0;
  std::uint32_t size = 0;
  std::uint32_t local_header = 0;  // offset of the member's local header

  bool is_folder() const { return !name.empty() && name.back() == '/'; }
  bool top_level() const;         // no folder in the name
  std::string base_name() const;  // the part after the last "/"
};

struct ZipListing {
  std::vector<ZipMember> members;
  std::string problem;  // why the directory could not be read; empty when it could
};

// Reads the central directory of `archive` (the whole file). At most `member_limit` members are
// taken; an archive with more is refused as such.
ZipListing read_zip_listing(std::string_view archive, std::size_t member_limit = 65535);

// Where a member's data begins in `archive` (after its local header), when that header is sound.
std::optional<std::size_t> member_data_offset(std::string_view archive, const ZipMember& member);

}  // namespace tarnix::collection
