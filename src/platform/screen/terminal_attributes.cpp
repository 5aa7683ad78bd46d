#include "platform/screen/terminal_attributes.h"

#include <array>

namespace tarnix::screen {
namespace {

// DOS colour numbers (blue 1, green 2, cyan 3, red 4, ...) as terminal colour numbers
// (red 1, green 2, yellow 3, blue 4, ...).
constexpr std::array<short, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

int foreground_count(ColourDepth depth) { return depth == ColourDepth::Sixteen ? 16 : 8; }

}  // namespace

int pair_count(ColourDepth depth) {
  return depth == ColourDepth::Mono ? 1 : foreground_count(depth) * 8;
}

// The pair number is (foreground xor 7) + count * background, so white on black is pair 0,
// which terminals fix as their default.
void pair_colours(ColourDepth depth, int pair, short& foreground, short& background) {
  const int count = foreground_count(depth);
  const int dos_foreground = (pair % count) ^ 7;
  const int dos_background = pair / count;
  foreground = static_cast<short>(kTerminalColour[static_cast<std::size_t>(dos_foreground & 7)] +
                                  (dos_foreground & 8));
  background = kTerminalColour[static_cast<std::size_t>(dos_background & 7)];
}

TerminalLook look_of(std::uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  TerminalLook look;
  if (depth == ColourDepth::Mono) {
    look.reverse = background != 0;
    look.bold = (foreground & 8) != 0;
    look.underline = !look.reverse && (foreground & 7) == 1;
    return look;
  }
  const int count = foreground_count(depth);
  const int shown_foreground = depth == ColourDepth::Sixteen ? foreground : foreground & 7;
  look.pair = static_cast<short>((shown_foreground ^ 7) + count * background);
  look.bold = depth == ColourDepth::Eight && (foreground & 8) != 0;
  return look;
}

}  // namespace tarnix::screen
