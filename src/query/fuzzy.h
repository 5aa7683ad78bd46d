#pragma once
// Finding a word that may be mistyped: one letter wrong, missing, added, or two swapped.
#include <cstdint>
#include <string_view>

namespace tarnix::query {

// True when `text` holds `word` with at most one edit (a letter wrong, added or left out, or
// two neighbouring letters swapped).
// `word` is at most 64 bytes (longer words compare exactly).
bool contains_within_one_edit(std::string_view text, std::string_view word);

}  // namespace tarnix::query
