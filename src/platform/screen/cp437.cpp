/*
 * Turns code page 437 bytes into Unicode glyphs and back, and reads and writes the UTF-8 around
 * them. Two arrays hold the glyphs outside ASCII, and the reverse map is computed from them at the
 * first lookup, so a change to an array takes effect in both directions. Going out, a byte passes
 * through cp437_to_unicode and then utf8_encode. Coming in, decode_utf8 yields a code point with
 * its length, and unicode_to_cp437 finds the byte. A failure in either step is a nullopt, which
 * utf8_to_cp437 replaces with its substitute character.
 */
#include "platform/screen/cp437.h"

#include <array>
#include <unordered_map>

namespace tarnix::screen {
namespace {

// The glyph of every byte. 0 shows as a blank; 32..126 are ASCII.
constexpr std::array<char16_t, 32> kLow = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

// Indexed by byte - 127, so the order is the mapping: byte 130 is entry 3, U+00E9. An entry added
// or dropped in the middle would shift the glyphs after it.
constexpr std::array<char16_t, 129> kHigh = {
    u'\u2302',  // 127
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

// Unicode to byte for the glyphs above 127 and the control graphics, plus look-alikes that
// keyboards and fonts commonly produce.
std::unordered_map<char32_t, std::uint8_t> build_reverse() {
  std::unordered_map<char32_t, std::uint8_t> reverse;
  // Byte 0 is left out because its glyph is a plain blank, which already belongs to byte 32.
  for (int byte = 1; byte < 256; ++byte) {
    // ASCII needs no entries: unicode_to_cp437 answers code points below 128 before it looks here.
    if (byte >= 32 && byte < 127) continue;
    reverse.emplace(cp437_to_unicode(static_cast<std::uint8_t>(byte)),
                    static_cast<std::uint8_t>(byte));
  }
  // emplace leaves an existing key alone, so a look-alike added after the loop cannot displace a
  // glyph the table really has.
  reverse.emplace(U'\u03B2', 0xE1);  // beta typed for sharp s
  reverse.emplace(U'\u2211', 0xE4);  // n-ary sum for sigma
  reverse.emplace(U'\u2205', 0xED);  // empty set for phi
  return reverse;
}

// Built on the first call and kept until the program ends; the language makes that first
// initialisation thread-safe.
const std::unordered_map<char32_t, std::uint8_t>& reverse_table() {
  static const auto table = build_reverse();
  return table;
}

}  // namespace

// Length of the UTF-8 sequence a lead byte opens (0: not a lead byte).
int utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only open two-byte forms of characters below 128, which UTF-8 forbids, so
  // they count as no lead byte.
  if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
  if ((lead & 0xF0) == 0xE0) return 3;
  // Leads above 0xF4 would stand for values past U+10FFFF, the end of Unicode.
  if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
  return 0;
}

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  return kHigh[static_cast<std::size_t>(byte - 127)];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point) {
  // Codes below 128 keep their value, so a line feed stays byte 10. The graphic U+25D9 also gives
  // byte 10, but by way of the table.
  if (code_point < 128) return static_cast<std::uint8_t>(code_point);
  const auto& table = reverse_table();
  const auto it = table.find(code_point);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

std::string utf8_encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // The low bits go six at a time into the trailing bytes and the rest into the lead: U+2502
    // becomes E2 94 82.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string cp437_to_utf8(std::string_view text, bool keep_controls) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool control = byte == '\r' || byte == '\n' || byte == '\t';
    // Without keep_controls a line feed comes out as its graphic U+25D9, so the line structure of
    // the text is gone.
    out += keep_controls && control ? std::string(1, c) : utf8_encode(cp437_to_unicode(byte));
  }
  return out;
}

std::optional<std::pair<char32_t, std::size_t>> decode_utf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const int length = utf8_sequence_length(lead);
  // This length test must come before the loop below, which reads up to text[length - 1] without
  // checking again.
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) return std::nullopt;
  if (length == 1) return std::pair<char32_t, std::size_t>{lead, 1};
  // The shift builds a mask that drops the length marker, 0x1F for two bytes. C3 A9 gives 3 here,
  // then 3 * 64 + 41 = 233, U+00E9.
  char32_t cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  return std::pair<char32_t, std::size_t>{cp, static_cast<std::size_t>(length)};
}

std::string utf8_to_cp437(std::string_view text, char missing) {
  std::string out;
  while (!text.empty()) {
    const auto decoded = decode_utf8(text);
    if (!decoded) {
      out += missing;
      // Skipping a single byte lets decoding pick up again at the next good character. A cut-off
      // E2 94 at the end gives `missing` twice, once for the lead and once for the stray
      // continuation byte.
      text.remove_prefix(1);
      continue;
    }
    const auto byte = unicode_to_cp437(decoded->first);
    out += byte ? static_cast<char>(*byte) : missing;
    text.remove_prefix(decoded->second);
  }
  return out;
}

}  // namespace tarnix::screen
