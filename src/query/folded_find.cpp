#include "query/folded_find.h"

#include <cstring>
#include <string>

#include "query/fold.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarnix::query {
namespace {

bool has_double_letters(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0xE1 || b == 0x91 || b == 0x92) return true;
  }
  return false;
}

bool matches_at(std::string_view text, std::size_t at, std::string_view word) {
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (fold_byte(static_cast<unsigned char>(text[at + k])) != static_cast<unsigned char>(word[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool folded_contains(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  if (has_double_letters(text)) return folded(text).find(word) != std::string::npos;
  if (word.size() > text.size()) return false;
  // A letter no other byte folds to (besides its capital) is looked for in both cases.
  static constexpr std::string_view plain = "qzxjkvbpgwfmhdlrt0123456789";
  std::size_t anchor = word.size();
  for (std::size_t i = 0, best = plain.size(); i < word.size(); ++i) {
    const std::size_t rank = plain.find(word[i]);
    if (rank < best) best = rank, anchor = i;
  }
  const std::size_t last_start = text.size() - word.size();
  if (anchor == word.size()) {
    for (std::size_t at = 0; at <= last_start; ++at) {
      if (matches_at(text, at, word)) return true;
    }
    return false;
  }
  const char lower = word[anchor];
  const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
  std::size_t i = anchor;
  const std::size_t end = last_start + anchor + 1;
  while (i < end) {
#ifdef __SSE2__
    const __m128i want_lower = _mm_set1_epi8(lower), want_upper = _mm_set1_epi8(upper);
    for (; i + 16 <= end; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const int mask = _mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, want_lower), _mm_cmpeq_epi8(bytes, want_upper)));
      if (mask != 0) {
        i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        break;
      }
    }
#endif
    if (i >= end) return false;
    if ((text[i] == lower || text[i] == upper) && matches_at(text, i - anchor, word)) return true;
    ++i;
  }
  return false;
}

}  // namespace tarnix::query
