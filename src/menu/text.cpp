/*
 * Trims, upper-cases and pads strings byte by byte without consulting the locale, so bytes above
 * 127 pass through unchanged.
 */
#include "menu/text.h"

#include <algorithm>

namespace tarnix::menu {

std::string rtrim(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  // npos means the text is empty or all blanks; both give "".
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  return text;
}

std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace tarnix::menu
