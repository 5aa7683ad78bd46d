#include "sample/implode_zip.h"

#include <array>

namespace tarnix::tools {

namespace {

constexpr std::uint16_t kImplode = 6;
constexpr std::uint16_t kStore = 0;

// Sixty-four codes of six bits each: a complete tree, told as four runs of sixteen (each byte:
// run length - 1 in the high nibble, bit length - 1 in the low one), after a count byte.
constexpr std::array<unsigned char, 5> kSixBitTree = {0x03, 0xF5, 0xF5, 0xF5, 0xF5};

class BitWriter {
 public:
  void put(std::uint32_t bits, int count) {
    for (int i = 0; i < count; ++i) {
      if ((bits >> i) & 1u) current_ |= static_cast<unsigned char>(1u << used_);
      if (++used_ == 8) flush();
    }
  }
  std::string finish() {
    if (used_ > 0) flush();
    return std::move(out_);
  }

 private:
  void flush() {
    out_.push_back(static_cast<char>(current_));
    current_ = 0;
    used_ = 0;
  }
  std::string out_;
  unsigned char current_ = 0;
  int used_ = 0;
};

void le16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void le32(std::string& out, std::uint32_t value) {
  le16(out, value & 0xFFFF);
  le16(out, value >> 16);
}

std::uint32_t dos_time(DosDateTime t) {
  return static_cast<std::uint32_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

std::uint32_t dos_date(DosDateTime t) {
  return static_cast<std::uint32_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
}

struct Entry {
  std::uint16_t method;
  std::uint32_t crc;
  std::string data;
  std::uint32_t offset;
};

// The fields local and central headers share, from "version needed" to the name length.
std::string common_fields(const ZipMember& member, const Entry& entry, DosDateTime when) {
  std::string fields;
  le16(fields, 10);  // version needed: 1.0
  le16(fields, 0);   // flags: 4 KB window, two trees
  le16(fields, entry.method);
  le16(fields, dos_time(when));
  le16(fields, dos_date(when));
  le32(fields, entry.crc);
  le32(fields, static_cast<std::uint32_t>(entry.data.size()));
  le32(fields, static_cast<std::uint32_t>(member.bytes.size()));
  le16(fields, static_cast<std::uint32_t>(member.name.size()));
  le16(fields, 0);  // extra field length
  return fields;
}

std::string central_record(const ZipMember& member, const Entry& entry, DosDateTime when) {
  std::string record;
  le32(record, 0x02014B50);
  le16(record, 20);  // made by: MS-DOS, 2.0
  record += common_fields(member, entry, when);
  le16(record, 0);     // comment length
  le16(record, 0);     // disk number
  le16(record, 0);     // internal attributes
  le32(record, 0x20);  // external attributes: DOS archive bit
  le32(record, entry.offset);
  return record + member.name;
}

}  // namespace

std::uint32_t crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string implode_literals(const std::string& data) {
  std::string stream;
  for (int tree = 0; tree < 2; ++tree)  // length tree, then distance tree
    stream.append(kSixBitTree.begin(), kSixBitTree.end());
  BitWriter bits;
  for (unsigned char byte : data) {
    bits.put(1, 1);  // a literal follows
    bits.put(byte, 8);
  }
  return stream + bits.finish();
}

std::string imploded_zip(const std::vector<ZipMember>& members, DosDateTime when) {
  std::string archive, directory;
  for (const ZipMember& member : members) {
    const bool empty = member.bytes.empty();
    Entry entry{empty ? kStore : kImplode, crc32(member.bytes),
                empty ? std::string() : implode_literals(member.bytes),
                static_cast<std::uint32_t>(archive.size())};
    le32(archive, 0x04034B50);
    archive += common_fields(member, entry, when) + member.name + entry.data;
    directory += central_record(member, entry, when);
  }
  const auto directory_offset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  le32(archive, 0x06054B50);
  le16(archive, 0);
  le16(archive, 0);
  le16(archive, static_cast<std::uint32_t>(members.size()));
  le16(archive, static_cast<std::uint32_t>(members.size()));
  le32(archive, static_cast<std::uint32_t>(directory.size()));
  le32(archive, directory_offset);
  le16(archive, 0);  // comment length
  return archive;
}

}  // namespace tarnix::tools
