#pragma once
// Code page 437 and Unicode: one 256-entry table, the reverse built from it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnix::screen {

// The glyph a byte shows on the text screen (control bytes show their graphics: 1 is ☺).
char32_t cp437_to_unicode(std::uint8_t byte);
// The byte that shows `code_point`, when code page 437 has it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

std::string utf8_encode(char32_t code_point);
// The first UTF-8 character of `text` and its length; nullopt when it is broken or cut short.
std::optional<std::pair<char32_t, std::size_t>> decode_utf8(std::string_view text);
// The length a UTF-8 lead byte announces (0 when it is no lead byte).
int utf8_sequence_length(unsigned char lead);
// Code page 437 text to UTF-8 (every byte as its glyph; CR, LF and tab kept as themselves
// when `keep_controls`).
std::string cp437_to_utf8(std::string_view text, bool keep_controls = true);
// UTF-8 text to code page 437; characters it lacks (and broken UTF-8) become `missing`.
std::string utf8_to_cp437(std::string_view text, char missing = '?');

}  // namespace tarnix::screen
