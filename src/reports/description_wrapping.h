#pragma once
// A product description written to the console in the report's wrapped pieces.
#include <string_view>

namespace tarnix::screen {
class Screen;
}

namespace tarnix::reports {

// Writes the pieces to the console output of `screen` ("??" for the first, "?" for the rest).
void ecnparse(screen::Screen& screen, std::string_view text);

}  // namespace tarnix::reports
