/*
 * Turns a DOS attribute byte into one terminal colour sequence. Each sequence starts with a reset,
 * so it does not depend on the one sent before.
 */
#include "platform/screen/terminal_attributes.h"

#include <array>

namespace tarnix::screen {
namespace {

// DOS colour numbers (blue 1, green 2, cyan 3, red 4, ...) as terminal colour numbers
// (red 1, green 2, yellow 3, blue 4, ...).
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

std::string mono_sequence(int foreground, int background) {
  std::string sequence = "\x1b[0";
  // Reverse video already marks a coloured background, so the underline is left for a black one.
  const bool reverse = background != 0;
  if (reverse) sequence += ";7";
  if (foreground & 8) sequence += ";1";
  if (!reverse && (foreground & 7) == 1) sequence += ";4";
  return sequence + "m";
}

}  // namespace

std::string sgr_sequence(std::uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 0x0F;
  // The top bit of the byte is dropped, leaving eight backgrounds.
  const int background = (attribute >> 4) & 0x07;
  if (depth == ColourDepth::Mono) return mono_sequence(foreground, background);
  const int fg = kTerminalColour[static_cast<std::size_t>(foreground & 7)];
  const int bg = kTerminalColour[static_cast<std::size_t>(background)];
  const bool bright = (foreground & 8) != 0;
  std::string sequence = "\x1b[0";
  if (bright && depth == ColourDepth::Eight) sequence += ";1";
  // Attribute 0x1E is bright 6 on 1: "0;93;44" with sixteen colours, "0;1;33;44" with eight.
  sequence += ';' + std::to_string((bright && depth == ColourDepth::Sixteen ? 90 : 30) + fg);
  sequence += ';' + std::to_string(40 + bg) + "m";
  return sequence;
}

}  // namespace tarnix::screen
