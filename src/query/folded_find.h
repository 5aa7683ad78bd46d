#pragma once
// Looking for a folded word in text as stored, without folding the text first.
#include <string_view>

namespace tarnix::query {

// True when the folded form of `cp437` contains `folded_word`. Text without the letters that
// fold to two (ß, æ, Æ) is compared byte by byte, one of the word's letters found sixteen
// bytes at a time; other text is folded first.
bool folded_contains(std::string_view cp437, std::string_view folded_word);

}  // namespace tarnix::query
