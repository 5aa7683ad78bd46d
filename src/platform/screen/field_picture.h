#pragma once
// Pictures of entry fields: which positions can be edited and what a position takes.
#include <optional>
#include <string>
#include <string_view>

namespace tarnix::screen {

struct FieldPicture {
  bool upper_all = false;  // "@!": every position upper-cased
  std::string positions;   // one template character per position ("" none)
};

// "@!" (functions before a blank) and the template after them.
FieldPicture parse_picture(std::string_view picture);

// Whether position `i` of a field of type `type` ('C', 'N', 'D', 'L') can be typed into.
bool editable(const FieldPicture& picture, char type, std::size_t i);

// The character stored when `typed` is typed at position `i`, or nullopt when refused.
std::optional<char> accept_char(const FieldPicture& picture, char type, std::size_t i, char typed);

}  // namespace tarnix::screen
