#pragma once
// Case and accent folding over code page 437: every letter becomes its plain lower-case ASCII
// letter (É, é, ê -> e; Ü -> u; ß -> ss; æ -> ae), so that text typed either way compares
// equal. Other bytes stay as they are.
#include <array>
#include <string>
#include <string_view>

namespace tarnix::query {

// Appends the folded form of `cp437` to `out`.
void append_folded(std::string& out, std::string_view cp437);
std::string folded(std::string_view cp437);

// The folded form of every byte, taking ß, æ and Æ to their first letter only.
extern const std::array<unsigned char, 256> kFoldTable;

// The folded form of one byte when it is a single byte (every byte but ß, æ, Æ).
inline unsigned char fold_byte(unsigned char byte) {
  return kFoldTable[byte];
}

// True for a byte that starts a word: a letter or digit after anything that is neither.
bool is_word_byte(unsigned char folded_byte);

}  // namespace tarnix::query
