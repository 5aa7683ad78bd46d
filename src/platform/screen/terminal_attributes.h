#pragma once
// DOS attribute bytes as terminal colour pairs and video attributes.
#include <cstdint>

namespace tarnix::screen {

enum class ColourDepth { Mono, Eight, Sixteen };

struct TerminalLook {
  short pair = 0;          // colour pair number (0 in monochrome)
  bool bold = false;
  bool reverse = false;
  bool underline = false;
};

// The pair numbers cover every foreground with the 8 backgrounds; pair 0 is white on black.
int pair_count(ColourDepth depth);
// The foreground and background of a pair, as terminal colour numbers.
void pair_colours(ColourDepth depth, int pair, short& foreground, short& background);
TerminalLook look_of(std::uint8_t attribute, ColourDepth depth);

}  // namespace tarnix::screen
