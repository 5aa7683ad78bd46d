#pragma once
// Writing code page 437 text into a display grid of any size, cut at a width.
#include <cstdint>
#include <string_view>

#include "platform/screen/backend.h"

namespace tarnix::browse {

// Writes `text` at (row, col), cut or padded with blanks to `width` columns. Cells outside the
// grid are left alone.
void put_text(screen::Grid& grid, int row, int col, int width, std::string_view text,
              std::uint8_t attribute);
// Paints a whole row (blanks) in one attribute.
void fill_row(screen::Grid& grid, int row, std::uint8_t attribute, std::uint8_t ch = ' ');

}  // namespace tarnix::browse
