/*
 * Decides which cells of an entry field can be typed into and what character a keystroke stores
 * there. parse_picture splits a picture into a whole-field flag and a template, and editable and
 * accept_char then work from that result. A cell follows its template character where the template
 * reaches and the field's type beyond it.
 */
#include "platform/screen/field_picture.h"

#include <cctype>

#include "platform/text.h"

namespace tarnix::screen {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
// The cast matters: isalpha is undefined for negative values, which a char above 127 has where
// char is signed.
bool is_alpha(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
// Other characters in a template are fixed text: in "(999)" the cursor skips the brackets.
bool template_char(char t) {
  switch (t) {
    case '9':
    case '#':
    case '!':
    case 'A':
    case 'N':
    case 'X':
    case 'L':
    case 'Y':
      return true;
    default:
      return false;
  }
}

// What a type takes without a template.
std::optional<char> by_type(char type, std::size_t i, char c) {
  switch (type) {
    case 'N':
      return (is_digit(c) || c == '.' || c == '-' || c == ' ') ? std::optional(c) : std::nullopt;
    case 'D':
      return (i == 2 || i == 5)          ? std::nullopt
             : (is_digit(c) || c == ' ') ? std::optional(c)
                                         : std::nullopt;
    case 'L': {
      const char u = text::upper(c);
      // The upper-case letter is what gets stored, so a typed t becomes T.
      return (u == 'T' || u == 'F' || u == 'Y' || u == 'N') ? std::optional(u) : std::nullopt;
    }
    default:
      return c;
  }
}

std::optional<char> by_template(char t, char c) {
  switch (t) {
    case '9':
      return is_digit(c) ? std::optional(c) : std::nullopt;
    case '#':
      return (is_digit(c) || c == ' ' || c == '+' || c == '-' || c == '.') ? std::optional(c)
                                                                           : std::nullopt;
    case '!':
      return text::upper(c);
    case 'A':
      return is_alpha(c) ? std::optional(c) : std::nullopt;
    case 'N':
      return (is_alpha(c) || is_digit(c)) ? std::optional(c) : std::nullopt;
    case 'L':
    case 'Y': {
      const char u = text::upper(c);
      return (u == 'T' || u == 'F' || u == 'Y' || u == 'N') ? std::optional(u) : std::nullopt;
    }
    default:
      return c;
  }
}

}  // namespace

FieldPicture parse_picture(std::string_view picture) {
  FieldPicture result;
  if (!picture.empty() && picture.front() == '@') {
    const auto blank = picture.find(' ');
    // For "@! 999" the blank is at 2, so the functions are "!" and the template is "999". For "@!"
    // there is no blank, and the template stays empty.
    const auto functions = picture.substr(1, blank == std::string_view::npos ? blank : blank - 1);
    for (const char f : functions) result.upper_all = result.upper_all || f == '!';
    picture = blank == std::string_view::npos ? std::string_view{} : picture.substr(blank + 1);
  }
  result.positions = std::string(picture);
  return result;
}

bool editable(const FieldPicture& picture, char type, std::size_t i) {
  // These two cells separate the parts of a date and stay fixed whatever the template says.
  if (type == 'D' && (i == 2 || i == 5)) return false;
  if (i < picture.positions.size()) {
    const char t = picture.positions[i];
    return template_char(t) || (type == 'N' && t == ' ');
  }
  // Past the end of the template, or without one, the cell is open and by_type() judges the
  // character.
  return true;
}

std::optional<char> accept_char(const FieldPicture& picture, char type, std::size_t i, char typed) {
  if (!editable(picture, type, i)) return std::nullopt;
  std::optional<char> stored = i < picture.positions.size()
                                   ? by_template(picture.positions[i], typed)
                                   : by_type(type, i, typed);
  if (stored && type == 'N' && i < picture.positions.size() && picture.positions[i] == '9') {
    stored =
        (is_digit(typed) || typed == '-' || typed == '.') ? std::optional(typed) : std::nullopt;
  }
  // A date must satisfy its type as well as its template, so an X position still refuses a letter.
  if (stored && type == 'D') stored = by_type('D', i, *stored);
  // Upper-casing comes last, after the character has been accepted.
  if (stored && picture.upper_all) stored = text::upper(*stored);
  return stored;
}

}  // namespace tarnix::screen
