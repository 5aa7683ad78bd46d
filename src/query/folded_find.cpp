/*
 * Searches stored text for a folded word. The constructor picks one letter of the word as an
 * anchor; in() scans for that letter in either case and checks the whole word around each hit.
 * Texts containing a byte that folds to two letters take a slower route through a folded copy,
 * because positions in text and word no longer line up.
 */
#include "query/folded_find.h"

#include <cstring>

#include "query/fold.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarnix::query {
namespace {

bool is_double_letter(unsigned char b) {
  return b == 0xE1 || b == 0x91 || b == 0x92;
}

// ß, æ, Æ: the bytes whose folded form is two letters. Plain ASCII, by far the most common,
// is passed over sixteen bytes at a time by the top bits alone.
bool has_double_letters(std::string_view text) {
  std::size_t i = 0;
#ifdef __SSE2__
  const auto any_high = [&](std::size_t at) {
    return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at))) !=
           0;
  };
  if (text.size() >= 16) {
    for (; i + 16 <= text.size(); i += 16) {
      if (any_high(i)) break;
    }
    // The last sixteen bytes are tested again as one overlapping block: for 20 bytes, 0 to 15 and
    // then 4 to 19. If a high bit turns up, the byte loop below goes on from i to decide.
    if (i + 16 > text.size() && !any_high(text.size() - 16)) return false;
  }
#endif
  for (; i < text.size(); ++i) {
    if (is_double_letter(static_cast<unsigned char>(text[i]))) return true;
  }
  return false;
}

// The caller must ensure that at + word.size() stays within the text; the word must already be
// folded, as only the text side is folded here.
bool matches_at(std::string_view text, std::size_t at, std::string_view word) {
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (fold_byte(static_cast<unsigned char>(text[at + k])) !=
        static_cast<unsigned char>(word[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

FoldedWord::FoldedWord(std::string word) : word_(std::move(word)), anchor_(word_.size()) {
  // A letter no other byte folds to (besides its capital) is looked for in both cases.
  static constexpr std::string_view plain = "qzxjkvbpgwfmhdlrt0123456789";
  // Letters earlier in `plain` are preferred. "market" anchors on k, at index 3; "sauce" has no
  // listed letter, so anchor_ stays at 5, the word's size.
  for (std::size_t i = 0, best = plain.size(); i < word_.size(); ++i) {
    const std::size_t rank = plain.find(word_[i]);
    if (rank < best) best = rank, anchor_ = i;
  }
  if (anchor_ < word_.size()) {
    lower_ = word_[anchor_];
    upper_ = lower_ >= 'a' && lower_ <= 'z' ? static_cast<char>(lower_ - 'a' + 'A') : lower_;
  }
}

bool FoldedWord::in(std::string_view text) const {
  const std::string_view word = word_;
  if (word.empty()) return true;
  // This must precede the length test: "ss" has two bytes yet is found in a text of the single
  // byte 0xE1.
  if (has_double_letters(text)) return folded(text).find(word) != std::string::npos;
  if (word.size() > text.size()) return false;
  const std::size_t last_start = text.size() - word.size();
  // Without an anchor, accented bytes could stand for any letter of the word, so every start is
  // tried.
  if (anchor_ == word.size()) {
    for (std::size_t at = 0; at <= last_start; ++at) {
      if (matches_at(text, at, word)) return true;
    }
    return false;
  }
  const char lower = lower_, upper = upper_;
  std::size_t i = anchor_;
  // Here i is the anchor's position, not the word's start. For "market" in 40 bytes it runs from 3
  // to 37, and since end is at most the text size, the sixteen-byte loads stay inside the text.
  const std::size_t end = last_start + anchor_ + 1;
  while (i < end) {
#ifdef __SSE2__
    const __m128i want_lower = _mm_set1_epi8(lower), want_upper = _mm_set1_epi8(upper);
    for (; i + 16 <= end; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const int mask = _mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, want_lower), _mm_cmpeq_epi8(bytes, want_upper)));
      if (mask != 0) {
        // The lowest set bit is the first hit in the block: a mask of binary 1000 moves i on by 3.
        i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        break;
      }
    }
#endif
    if (i >= end) return false;
    if ((text[i] == lower || text[i] == upper) && matches_at(text, i - anchor_, word)) return true;
    // After a failed candidate the search resumes one byte on, so overlapping candidates are not
    // missed.
    ++i;
  }
  return false;
}

}  // namespace tarnix::query
