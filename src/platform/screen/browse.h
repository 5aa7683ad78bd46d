#pragma once
// The browse grid: the records of the selected work area in its current order, one a row, with
// a column per expression under its heading, evaluated by the table engine.
#include <string>
#include <vector>

namespace tarnix::table {
class Engine;
}

namespace tarnix::screen {

class Screen;

struct BrowseGrid {
  int top = 1, left = 0, bottom = 22, right = 79;
  std::vector<std::string> columns;   // column expressions, evaluated per record
  std::vector<std::string> headings;  // one per column (missing: the expression)
};

// Shows the grid from the current record; arrows, PgUp, PgDn, Home, End, Ctrl+PgUp, Ctrl+PgDn
// move. Enter or Esc ends with the record pointer on the highlighted record; the last key tells.
void browse(Screen& screen, table::Engine& engine, const BrowseGrid& grid);

}  // namespace tarnix::screen
