#pragma once
// Text substitution: "&name" or "&name." inside a text becomes the value of the character
// memory variable `name`; an undefined name (or one that is not character) stays as written.
#include <string>
#include <string_view>

namespace tarnix::table {
class MemoryVariables;
}

namespace tarnix::screen {

std::string substitute(std::string_view text, const table::MemoryVariables& vars);

}  // namespace tarnix::screen
