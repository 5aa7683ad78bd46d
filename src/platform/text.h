#pragma once
// Blank trimming, letter case and words of code page 437 text. Only the ASCII letters change case:
// the other bytes are characters of the code page (accented letters, lines, symbols) and stay
// as they are whatever the host's locale says.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::text {

// The part of `text` before its trailing blanks, without a copy.
inline std::string_view before_trailing_blanks(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The part of `text` after its leading blanks, without a copy.
inline std::string_view after_leading_blanks(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

// `text` without its trailing blanks.
inline std::string trim_right(std::string_view text) {
  return std::string(before_trailing_blanks(text));
}

// `text` without its leading blanks.
inline std::string trim_left(std::string_view text) {
  return std::string(after_leading_blanks(text));
}

// `text` without blanks at either end.
inline std::string trim(std::string_view text) {
  return trim_right(trim_left(text));
}

inline char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

// Blanks and tabs, as DOS command lines and settings lines separate their words.
inline constexpr std::string_view blanks_and_tabs = " \t";
// ASCII white space (blanks, tabs, line ends, vertical tabs, form feeds), whatever the locale.
inline constexpr std::string_view white_space = " \t\n\v\f\r";

// `text` without the characters of `set` at either end, without a copy.
inline std::string_view strip(std::string_view text, std::string_view set) {
  const auto begin = text.find_first_not_of(set);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(set) - begin + 1);
}

// `text` upper-cased without blanks at either end, as names and answers are compared.
inline std::string trimmed_upper(std::string_view text) {
  return upper(trim(text));
}

// The words of `text`, as blanks, tabs and line ends separate them.
inline std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  constexpr std::string_view separators = " \t\n\v\f\r";
  for (auto start = text.find_first_not_of(separators); start != std::string_view::npos;) {
    const auto end = text.find_first_of(separators, start);
    out.emplace_back(text.substr(start, end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
  }
  return out;
}

// `text` cut to `width` characters or filled out to it with blanks.
inline std::string pad(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace tarnix::text
