/*
 * Writes text and fills into a grid cell by cell, clipping at its edges, so callers may pass
 * positions partly or wholly outside it.
 */
#include "browse/grid_text.h"

namespace tarnix::browse {

void put_text(screen::Grid& grid, int row, int col, int width, std::string_view text,
              std::uint8_t attribute) {
  if (row < 0 || row >= grid.rows) return;
  for (int i = 0; i < width; ++i) {
    const int c = col + i;
    // Skips the cell but still uses up its character: at column -2 the first two characters are
    // lost and the third lands in column 0.
    if (c < 0 || c >= grid.cols) continue;
    const auto ch = static_cast<std::size_t>(i) < text.size()
                        ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                        : std::uint8_t{' '};
    // Line ends, tabs and the end-of-file mark show as blanks; other bytes as their glyphs.
    const bool blank = ch == 0 || ch == '\t' || ch == '\n' || ch == '\r' || ch == 0x1A;
    grid.at(row, c) = screen::Cell{blank ? std::uint8_t{' '} : ch, attribute};
  }
}

void fill_row(screen::Grid& grid, int row, std::uint8_t attribute, std::uint8_t ch) {
  if (row < 0 || row >= grid.rows) return;
  for (int c = 0; c < grid.cols; ++c) grid.at(row, c) = screen::Cell{ch, attribute};
}

}  // namespace tarnix::browse
