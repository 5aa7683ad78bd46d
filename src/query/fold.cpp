/*
 * Folds text through a 256-entry table, one lookup per byte, with a separate path for the three
 * bytes that grow to two letters. The table holds only the first letter of those three, so whole
 * texts must go through append_folded or folded to get the second.
 */
#include "query/fold.h"

#include <array>

namespace tarnix::query {
namespace {

// The code page 437 letters with accents and their plain letters.
struct Accented {
  unsigned char byte;
  char plain;
};
constexpr Accented accented[] = {
    {0x80, 'c'}, {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'},
    {0x87, 'c'}, {0x88, 'e'}, {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'}, {0x8D, 'i'},
    {0x8E, 'a'}, {0x8F, 'a'}, {0x90, 'e'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0x96, 'u'},
    {0x97, 'u'}, {0x98, 'y'}, {0x99, 'o'}, {0x9A, 'u'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'},
    {0xA3, 'u'}, {0xA4, 'n'}, {0xA5, 'n'},
};
// Letters that fold to two.
constexpr unsigned char sharp_s = 0xE1, small_ae = 0x91, capital_ae = 0x92;

constexpr std::array<unsigned char, 256> make_table() {
  std::array<unsigned char, 256> table{};
  // Every byte starts as itself; the later steps overwrite the letters, so this must come first.
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = static_cast<unsigned char>(b - 'A' + 'a');
  for (const Accented& a : accented) table[a.byte] = static_cast<unsigned char>(a.plain);
  table[sharp_s] = 's';
  table[small_ae] = table[capital_ae] = 'a';
  return table;
}
}  // namespace

// The header's extern declaration gives this const external linkage; without it the table would be
// local to this source.
const std::array<unsigned char, 256> kFoldTable = make_table();

void append_folded(std::string& out, std::string_view cp437) {
  const std::size_t start = out.size();
  // Sized for one output byte per input byte. The input must not view `out` itself, as resizing
  // may move the buffer.
  out.resize(start + cp437.size());
  char* to = out.data() + start;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == sharp_s || byte == small_ae || byte == capital_ae) [[unlikely]] {
      // The position is kept as an offset because resize can invalidate `to`. The bytes M, 0x91, R
      // grow from three to four and give "maer".
      const std::size_t done = static_cast<std::size_t>(to - out.data());
      out.resize(out.size() + 1);
      to = out.data() + done;
      *to++ = byte == sharp_s ? 's' : 'a';
      *to++ = byte == sharp_s ? 's' : 'e';
      continue;
    }
    *to++ = static_cast<char>(kFoldTable[byte]);
  }
}

std::string folded(std::string_view cp437) {
  std::string out;
  append_folded(out, cp437);
  return out;
}

// Expects a folded byte: a capital letter gives false. Bytes from 0x80 up that folding leaves
// alone count as word bytes, symbols included.
bool is_word_byte(unsigned char folded_byte) {
  return (folded_byte >= 'a' && folded_byte <= 'z') || (folded_byte >= '0' && folded_byte <= '9') ||
         folded_byte >= 0x80;
}

}  // namespace tarnix::query
