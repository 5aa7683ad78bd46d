#pragma once
// Small text helpers of the menus (code page 437 bytes; only ASCII letters change case).
#include <string>
#include <string_view>

namespace tarnix::menu {

std::string rtrim(std::string_view text);  // trailing blanks off
std::string upper(std::string text);
std::string pad(std::string text, std::size_t width);  // blank-padded or cut to width

}  // namespace tarnix::menu
