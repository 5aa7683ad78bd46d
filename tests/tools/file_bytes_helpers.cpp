/*
 * Reads dBASE III tables back with plain byte arithmetic, without the table engine, so that tests
 * have a second view of what was written. read_rows() loads the whole table, and the memo file if
 * there is one, then walks the field descriptors and after them the records. The integer readers
 * check their bounds and throw std::out_of_range past the end.
 */
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "file_bytes.h"

namespace tarnix::tools::testing {

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first: the bytes 34 12 (hex) give 0x1234. The casts through unsigned char keep bytes
// from 0x80 up from turning negative.
unsigned u16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes.at(at + 1))) << 8;
}

unsigned long u32(const std::string& bytes, std::size_t at) {
  return u16(bytes, at) | static_cast<unsigned long>(u16(bytes, at + 2)) << 16;
}

}  // namespace tarnix::tools::testing

namespace tarnix::tools::testing {

namespace {

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string stripped(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : trimmed(text.substr(first));
}

// The pointer is a block number in decimal digits, and blocks are 512 bytes: "         3" starts
// at byte 1536. The text runs up to the two 1A bytes; a blank pointer means no memo.
std::string memo_text(const std::string& memo, const std::string& pointer) {
  const std::string block = stripped(pointer);
  if (block.empty()) return "";
  const std::size_t start = std::stoul(block) * 512;
  return memo.substr(start, memo.find("\x1A\x1A", start) - start);
}

}  // namespace

std::vector<Row> read_rows(const std::string& base_path) {
  const std::string dbf = read_bytes(base_path + ".DBF");
  const bool has_memo = static_cast<unsigned char>(dbf[0]) == 0x83;
  const std::string memo = has_memo ? read_bytes(base_path + ".DBT") : "";
  struct Field {
    std::string name;
    char type;
    std::size_t length;
  };
  std::vector<Field> fields;
  // Descriptors are 32 bytes each, start at offset 32 and end at a carriage return. The name stops
  // at its first NUL, the type is at byte 11 and the length at byte 16.
  for (std::size_t at = 32; dbf[at] != '\r'; at += 32)
    fields.push_back({dbf.substr(at, dbf.find('\0', at) - at).substr(0, 10), dbf[at + 11],
                      static_cast<unsigned char>(dbf[at + 16])});
  std::vector<Row> rows;
  const std::size_t header = u16(dbf, 8), length = u16(dbf, 10);
  for (unsigned long r = 0; r < u32(dbf, 4); ++r) {
    // The first byte of a record is its deletion mark, so the fields start one byte later. With a
    // header of 322 and records of 50 bytes, record index 2 starts at 422 and its first field at
    // 423.
    Row row{{"_DELETED", dbf.substr(header + r * length, 1)}};
    std::size_t at = header + r * length + 1;
    for (const Field& field : fields) {
      const std::string raw = dbf.substr(at, field.length);
      row[field.name] = field.type == 'M'   ? memo_text(memo, raw)
                        : field.type == 'N' ? stripped(raw)
                                            : trimmed(raw);
      at += field.length;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tarnix::tools::testing
