/*
 * Converts between colour text such as "w/b,n/w" and DOS attribute bytes. Commas separate the
 * groups, a slash separates foreground from background, and the letters of each side combine into
 * a colour number. apply_colour_text() overwrites only the slots whose group parses, and
 * colour_text() writes the five slots back in the same order.
 */
#include "platform/screen/colour.h"

#include <array>
#include <cctype>
#include <vector>

namespace tarnix::screen {
namespace {

struct Side {
  int colour = 0;
  bool underline = false;
  bool inverse = false;
  bool ok = true;
};

// Letters of one side of a group: N B G R W combine (GR = brown), U underlines, I inverts,
// X blanks, + brightens, * blinks (ignored here). Underline is what the monochrome adapter
// shows for the foreground colour 1 on black, so U makes the foreground 1 whatever other
// letters say ("+wu/n" is bright underlined; blue on a colour display).
Side parse_side(std::string_view letters, bool& bright) {
  Side side;
  for (const char c : letters) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'N':
      case 'X':
      case ' ':
      case '*':
        break;
      case 'B':
        // Each letter sets its own bits, so their order is free: GR gives 2 | 4 = 6 and RB gives 4
        // | 1 = 5.
        side.colour |= 1;
        break;
      case 'G':
        side.colour |= 2;
        break;
      case 'R':
        side.colour |= 4;
        break;
      case 'W':
        side.colour |= 7;
        break;
      case 'U':
        side.underline = true;
        break;
      case 'I':
        side.inverse = true;
        break;
      case '+':
        // Shared by both sides of the group: a plus after the slash brightens the foreground too.
        bright = true;
        break;
      default:
        // One unknown letter makes parse_colour_group() reject the whole group.
        side.ok = false;
        break;
    }
  }
  if (side.underline) side.colour = 1;
  return side;
}

std::vector<std::string_view> split_groups(std::string_view text) {
  std::vector<std::string_view> groups;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    // A trailing comma yields a final empty group, and empty text yields one empty group.
    groups.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return groups;
    start = comma + 1;
  }
}

bool blank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// Returns false for a blank or invalid group and leaves `attribute` untouched. "+GR/B" gives
// foreground 6 | 8 = 14 on background 1, attribute 0x1E; without a slash the background is 0,
// black.
bool parse_colour_group(std::string_view group, std::uint8_t& attribute) {
  if (blank(group)) return false;
  const auto slash = group.find('/');
  bool bright = false;
  const Side fore = parse_side(group.substr(0, slash), bright);
  const Side back =
      slash == std::string_view::npos ? Side{} : parse_side(group.substr(slash + 1), bright);
  if (!fore.ok || !back.ok) return false;
  int fg = fore.colour;
  int bg = back.colour;
  if (fore.inverse || back.inverse) {
    fg = 0;
    bg = 7;
  }
  attribute = make_attribute(fg | (bright ? 8 : 0), bg);
  return true;
}

ColourSetting apply_colour_text(std::string_view text, ColourSetting current) {
  // The slots point into the by-value parameter, so the caller's setting changes only if it stores
  // the result.
  const std::array<std::uint8_t*, 5> slots = {&current.standard, &current.enhanced, &current.border,
                                              &current.background, &current.unselected};
  const auto groups = split_groups(text);
  // Groups after the fifth are ignored. "w/n,,b" sets standard and border and leaves enhanced as
  // it was.
  for (std::size_t i = 0; i < groups.size() && i < slots.size(); ++i) {
    std::uint8_t attribute = 0;
    if (parse_colour_group(groups[i], attribute)) *slots[i] = attribute;
  }
  return current;
}

std::string colour_group_text(std::uint8_t attribute) {
  // Indexed by the three colour bits, so entry 6 = 4 | 2 is GR; bit 8 of the foreground is written
  // as the plus.
  static constexpr std::array<const char*, 8> kNames = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  std::string text = (foreground_of(attribute) & 8) ? "+" : "";
  text += kNames[static_cast<std::size_t>(foreground_of(attribute) & 7)];
  text += '/';
  text += kNames[static_cast<std::size_t>(background_of(attribute) & 7)];
  return text;
}

std::string colour_text(const ColourSetting& s) {
  return colour_group_text(s.standard) + "," + colour_group_text(s.enhanced) + "," +
         colour_group_text(s.border) + "," + colour_group_text(s.background) + "," +
         colour_group_text(s.unselected);
}

}  // namespace tarnix::screen
