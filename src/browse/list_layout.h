#pragma once
// Where the list view puts things on a terminal of a given size: the query line, the column
// heading, the result rows, the preview of the highlighted product and the key line.
namespace tarnix::browse {

struct ColumnSpan {
  int col = 0;
  int width = 0;
};

struct ListLayout {
  int rows = 0, cols = 0;
  int query_row = 0;
  int heading_row = 1;
  int first_list_row = 2;
  int list_rows = 0;     // result rows shown
  int preview_row = 0;   // the separator line above the preview
  int preview_rows = 0;  // lines of the preview below the separator
  int key_row = 0;
  // name, vendor, type, year, disk, installed mark, favourite mark
  ColumnSpan name, vendor, type, year, disk, installed, favourite;
};

// Any size from 80 x 24 up (smaller sizes are laid out as 80 x 24 would be, cut).
ListLayout lay_out(int rows, int cols);

}  // namespace tarnix::browse
