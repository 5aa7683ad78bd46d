#pragma once
// The title box at the top of a framed screen, and centring a text on a row.
#include <string_view>

namespace tarnix::screen {
class Screen;
}

namespace tarnix::menu {

// Draws the box over rows 0 to lines + 1 whose bottom edge joins the screen's double frame.
void titlebox(screen::Screen& screen, int lines);
// The column that centres `text`: 40 - length / 2 with the fraction dropped (a length of 3
// starts at 38); negative when longer than 80 characters.
int center_column(std::string_view text);
int center(std::string_view text);  // the same
// Writes `text` centred on `row` in the standard colour; returns 0. A text wider than the
// screen starts at column 0 and is cut at the right edge.
int center(screen::Screen& screen, int row, std::string_view text);

}  // namespace tarnix::menu
