#include "browse/list_layout.h"

#include <algorithm>

namespace tarnix::browse {

ListLayout lay_out(int rows, int cols) {
  ListLayout l;
  l.rows = std::max(rows, 24);
  l.cols = std::max(cols, 80);
  l.key_row = l.rows - 1;
  // The preview takes about a third of the height, at least eight lines.
  l.preview_rows = std::max(8, (l.rows - 4) / 3);
  l.preview_row = l.key_row - l.preview_rows - 1;
  l.list_rows = l.preview_row - l.first_list_row;
  // Fixed columns: type 10, year 4, disk 3, two marks; one blank between columns.
  const int fixed = 10 + 4 + 3 + 1 + 1;
  const int gaps = 7;
  const int flexible = l.cols - fixed - gaps;
  const int name_width = std::min(30 + (flexible - 54) / 2, flexible * 55 / 100);
  int col = 0;
  const auto next = [&](ColumnSpan& span, int width) {
    span = {col, width};
    col += width + 1;
  };
  next(l.installed, 1);
  next(l.favourite, 1);
  next(l.name, name_width);
  next(l.vendor, flexible - name_width);
  next(l.type, 10);
  next(l.year, 4);
  next(l.disk, 3);
  return l;
}

}  // namespace tarnix::browse
