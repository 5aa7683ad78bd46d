/*
 * Finds the end record of a ZIP archive by searching backwards, then walks the central directory
 * it points to and collects one ZipMember for each entry. A refusal gives back an empty member
 * list with the reason, even when earlier entries were sound. member_data_offset is a later step
 * for a member already listed: it checks the local header in the same archive bytes and finds
 * where the packed data starts. The number readers check no range, so their callers do that first.
 */
#include "collection/zip_listing.h"

namespace tarnix::collection {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

// Low byte first, as ZIP stores its numbers: the bytes 34 12 give 0x1234. The caller must know
// that at + 1 is inside the bytes.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2))
                                                          << 16;
}

// The end record is within the last 64 KiB + 22 bytes (its comment is at most 65535 bytes).
std::optional<std::size_t> end_record(std::string_view archive) {
  if (archive.size() < kEndSize) return std::nullopt;
  const std::size_t lowest =
      archive.size() > kEndSize + 0xFFFF ? archive.size() - kEndSize - 0xFFFF : 0;
  // The decrement is part of the test, so the first place tried is size - 22 and the last is
  // lowest itself, and the unsigned index does not wrap inside the loop.
  for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
    if (u32(archive, at) == kEndSignature) return at;
  }
  return std::nullopt;
}

}  // namespace

// A folder's own entry counts as top level too: GAMES/ passes, GAMES/A.EXE does not.
bool ZipMember::top_level() const {
  const std::size_t slash = name.find('/');
  return slash == std::string::npos || slash + 1 == name.size();
}

// Empty for a folder entry such as GAMES/, whose name ends at the slash.
std::string ZipMember::base_name() const {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

ZipListing read_zip_listing(std::string_view archive, std::size_t member_limit) {
  ZipListing listing;
  const auto end = end_record(archive);
  if (!end) return {{}, "not a ZIP archive (no central directory)"};
  const std::size_t count = u16(archive, *end + 10);
  const std::size_t directory_size = u32(archive, *end + 12);
  const std::size_t directory_at = u32(archive, *end + 16);
  // Fields with all bits set are how ZIP64 says that the real number is in another record.
  if (count == 0xFFFF || directory_at == 0xFFFFFFFF) return {{}, "ZIP64 archives are not read"};
  if (count > member_limit) return {{}, "more than " + std::to_string(member_limit) + " members"};
  // The first test keeps the subtraction in the second from wrapping below zero.
  if (directory_at > *end || directory_size > *end - directory_at)
    return {{}, "damaged archive (central directory out of place)"};
  std::size_t at = directory_at;
  for (std::size_t i = 0; i < count; ++i) {
    // The fixed part has to end before the end record does begin, or the field reads below could
    // leave the directory.
    if (at + kCentralSize > *end || u32(archive, at) != kCentralSignature)
      return {{}, "damaged archive (central directory entry " + std::to_string(i + 1) + ")"};
    ZipMember member;
    const std::uint16_t flags = u16(archive, at + 8);
    member.encrypted = (flags & 1) != 0;
    member.method = u16(archive, at + 10);
    member.dos_time = u16(archive, at + 12);
    member.dos_date = u16(archive, at + 14);
    member.crc = u32(archive, at + 16);
    member.packed_size = u32(archive, at + 20);
    member.size = u32(archive, at + 24);
    const std::size_t name_length = u16(archive, at + 28);
    const std::size_t extra_length = u16(archive, at + 30);
    const std::size_t comment_length = u16(archive, at + 32);
    member.local_header = u32(archive, at + 42);
    // An entry with an 8-byte name and neither extra field nor comment takes 46 + 8 = 54 bytes.
    const std::size_t next = at + kCentralSize + name_length + extra_length + comment_length;
    if (next > *end) return {{}, "damaged archive (central directory cut short)"};
    member.name = std::string(archive.substr(at + kCentralSize, name_length));
    // top_level and base_name look for "/" alone, so backslashes have to be gone before they are
    // asked.
    for (char& c : member.name)
      if (c == '\\') c = '/';
    listing.members.push_back(std::move(member));
    at = next;
  }
  return listing;
}

std::optional<std::size_t> member_data_offset(std::string_view archive, const ZipMember& member) {
  const std::size_t at = member.local_header;
  if (at > archive.size() || archive.size() - at < kLocalSize) return std::nullopt;
  if (u32(archive, at) != kLocalSignature) return std::nullopt;
  // The lengths come from the local header, as its extra field may differ from the central
  // directory's. A header at 100 with an 8-byte name and no extra field puts the data at 138.
  const std::size_t data = at + kLocalSize + u16(archive, at + 26) + u16(archive, at + 28);
  // The packed size is the central directory's, since a local header may hold 0 when the sizes
  // follow the data.
  if (data > archive.size() || archive.size() - data < member.packed_size) return std::nullopt;
  return data;
}

}  // namespace tarnix::collection
