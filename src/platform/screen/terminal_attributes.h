#pragma once
// DOS attribute bytes as the terminal's select-graphic-rendition sequences.
#include <cstdint>
#include <string>

namespace tarnix::screen {

enum class ColourDepth { Mono, Eight, Sixteen };

// The sequence that sets the colours of `attribute`: 16 colours use the bright foreground
// codes 90-97; 8 colours show a bright foreground as bold; monochrome shows a coloured
// background reversed, a bright foreground bold and blue on black underlined.
std::string sgr_sequence(std::uint8_t attribute, ColourDepth depth);

}  // namespace tarnix::screen
