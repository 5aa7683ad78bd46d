#pragma once
// Looking for a folded word in text as stored, without folding the text first.
#include <string>
#include <string_view>

namespace tarnix::query {

// A folded word made ready to be looked for in many texts.
class FoldedWord {
 public:
  explicit FoldedWord(std::string word);
  // True when the folded form of `cp437` contains the word. Text without the letters that
  // fold to two (ß, æ, Æ) is compared byte by byte, one of the word's letters found sixteen
  // bytes at a time; other text is folded first.
  bool in(std::string_view cp437) const;
  const std::string& word() const { return word_; }

 private:
  std::string word_;
  std::size_t anchor_;  // the letter looked for, or word_.size() when none will do
  char lower_ = 0, upper_ = 0;
};

inline bool folded_contains(std::string_view cp437, std::string_view folded_word) {
  return FoldedWord(std::string(folded_word)).in(cp437);
}

}  // namespace tarnix::query
