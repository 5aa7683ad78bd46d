#include "query/fuzzy.h"

#include <array>
#include <string>
#include <utility>

namespace tarnix::query {

// Bit-parallel matching with one error: bit i of `exact` says the first i+1 letters of the
// word end at the current text byte; `one` says the same allowing one edit.
bool contains_within_one_edit(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  if (word.size() > 64) return text.find(word) != std::string_view::npos;
  std::array<std::uint64_t, 256> letters{};
  for (std::size_t i = 0; i < word.size(); ++i) {
    letters[static_cast<unsigned char>(word[i])] |= std::uint64_t{1} << i;
  }
  const std::uint64_t last = std::uint64_t{1} << (word.size() - 1);
  std::uint64_t exact = 0;
  std::uint64_t one = 1;  // the first letter left out
  if (one & last) return true;
  for (const char c : text) {
    const std::uint64_t mask = letters[static_cast<unsigned char>(c)];
    const std::uint64_t new_exact = ((exact << 1) | 1) & mask;
    const std::uint64_t new_one = (((one << 1) | 1) & mask)  // the edit came earlier
                                  | exact                    // this byte is one too many
                                  | ((exact << 1) | 1)       // this byte is the wrong one
                                  | ((new_exact << 1) | 1);  // a letter of the word left out
    exact = new_exact;
    one = new_one;
    if (one & last) return true;
  }
  // Two neighbouring letters swapped is one typing error too.
  std::string swapped(word);
  for (std::size_t i = 0; i + 1 < swapped.size(); ++i) {
    if (swapped[i] == swapped[i + 1]) continue;
    std::swap(swapped[i], swapped[i + 1]);
    if (text.find(swapped) != std::string_view::npos) return true;
    std::swap(swapped[i], swapped[i + 1]);
  }
  return false;
}

}  // namespace tarnix::query
