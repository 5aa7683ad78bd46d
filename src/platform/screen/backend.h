#pragma once
// The seam between the screen and what shows it: a display that takes the whole cell buffer and
// the cursor and shows what changed, and an input source that gives key presses.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/screen/keys.h"

namespace tarnix::screen {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = ' ';     // code page 437 byte
  std::uint8_t attr = 0x07;  // DOS attribute: background << 4 | foreground
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellBuffer {
  std::array<Cell, kRows * kCols> cells{};
  Cell& at(int row, int col) { return cells[static_cast<std::size_t>(row * kCols + col)]; }
  const Cell& at(int row, int col) const {
    return cells[static_cast<std::size_t>(row * kCols + col)];
  }
  friend bool operator==(const CellBuffer&, const CellBuffer&) = default;
};

struct CursorState {
  int row = 0;
  int col = 0;
  bool visible = true;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// A grid of cells of any size, for views that use the whole terminal.
struct Grid {
  int rows = 0;
  int cols = 0;
  std::vector<Cell> cells;
  void resize(int r, int c) {
    rows = r;
    cols = c;
    cells.assign(static_cast<std::size_t>(r * c), Cell{});
  }
  Cell& at(int row, int col) { return cells[static_cast<std::size_t>(row * cols + col)]; }
  const Cell& at(int row, int col) const {
    return cells[static_cast<std::size_t>(row * cols + col)];
  }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows `buffer`; a backend sends only the cells that differ from what it showed last.
  virtual void flush(const CellBuffer& buffer, CursorState cursor) = 0;
  virtual void bell() = 0;
  // False when the display has no colours (the monochrome set applies).
  virtual bool has_colour() const = 0;

  // The next key press. No timeout waits for ever; with a timeout, nullopt when none came.
  virtual std::optional<KeyPress> read_key(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Drops keys the user typed ahead (not the script of a headless backend).
  virtual void discard_typeahead() = 0;

  // Views that use the whole terminal: its size (rows, columns), a grid of that size shown
  // (the next flush() redraws the 80 x 25 screen in full, at the top left), and mouse reports
  // (wheel and clicks as keys) on or off. While a grid was shown last, a change of the
  // terminal's size comes as the key key::Resize. A display of fixed size is 25 x 80 and
  // shows the grid's top-left 80 x 25 cells.
  virtual std::pair<int, int> size() const { return {kRows, kCols}; }
  virtual void flush_grid(const Grid& grid, CursorState cursor) {
    CellBuffer buffer;
    for (int r = 0; r < kRows && r < grid.rows; ++r) {
      for (int c = 0; c < kCols && c < grid.cols; ++c) buffer.at(r, c) = grid.at(r, c);
    }
    flush(buffer, cursor);
  }
  virtual void set_mouse(bool /*on*/) {}

  // Hands the terminal to a child program and takes it back (the display is redrawn in full).
  virtual void suspend() {}
  virtual void resume() {}
};

}  // namespace tarnix::screen
