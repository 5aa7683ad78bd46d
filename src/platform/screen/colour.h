#pragma once
// Colour texts ("w/b,n/w", "+gr/b", "+wu/n") and DOS attribute bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnix::screen {

// The colours of the screen: standard (say, console, boxes) and enhanced (input fields),
// plus the border, background and unselected groups a colour text may carry.
struct ColourSetting {
  std::uint8_t standard = 0x07;  // white on black
  std::uint8_t enhanced = 0x70;  // black on white
  std::uint8_t border = 0x00;
  std::uint8_t background = 0x00;
  std::uint8_t unselected = 0x70;
  friend bool operator==(const ColourSetting&, const ColourSetting&) = default;
};

// One group "fg/bg": letters N B G R W (joined, so GR is brown), "+" bright, U underline (the
// foreground 1 that the monochrome adapter underlines, blue on a colour display), I inverse, X
// blank, "*" blink (ignored). Returns nullopt-like `false` when the text is not a colour group.
bool parse_colour_group(std::string_view group, std::uint8_t& attribute);

// Applies a colour text to `current`: groups separated by ","; an omitted or empty group keeps
// its colour. Unrecognised groups keep their colour too.
ColourSetting apply_colour_text(std::string_view text, ColourSetting current);

// The text of one attribute ("+W/B") and of a setting ("W/N,N/W,N,N,N/W").
std::string colour_group_text(std::uint8_t attribute);
std::string colour_text(const ColourSetting& setting);

constexpr std::uint8_t make_attribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}
constexpr int foreground_of(std::uint8_t attribute) {
  return attribute & 0x0F;
}
constexpr int background_of(std::uint8_t attribute) {
  return (attribute >> 4) & 0x0F;
}

}  // namespace tarnix::screen
