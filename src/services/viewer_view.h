#pragma once
// What the text viewer shows: the first shown line, the bar's row and the horizontal offset,
// and how each of the viewer's keys moves them. Knows nothing of the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "services/viewer_file.h"

namespace tarnix::services {

struct ViewerGeometry {
  int height = 24;       // window rows
  int width = 80;        // window columns
  int step = 1;          // columns per Left / Right
  int line_width = 255;  // characters of a line that can be shown
  bool no_bar = false;
};

class ViewerView {
 public:
  ViewerView(ViewerFile& file, const ViewerGeometry& geometry);

  // Moves the bar down for a start line above 1, as that many Down keys less one would.
  void start_at(int start_line);
  // Carries out one key (a screen::viewer_key code); returns true when the window contents must be
  // drawn again.
  bool act(int key);

  int bar_row() const { return bar_row_; }           // 0 = the window's top row
  int horizontal_offset() const { return offset_; }  // 1 = a line's first character
  std::int64_t first_shown() const { return top_; }
  // The text of window row `row` from the horizontal offset on, padded to the window width.
  std::string row_text(int row);
  // Every window row at once (one pass over the lines).
  std::vector<std::string> window_rows();

 private:
  bool down();
  bool up();
  bool page_down();
  bool page_up();
  bool first_window();
  bool last_window();
  bool shift_to(int offset);
  int max_offset() const;
  std::int64_t after_last_shown();  // offset of the line after the window's last row
  bool scroll_forward();            // one line, when a line follows the last shown one
  bool scroll_back();               // one line, when the first shown line is not the file's first
  std::string shown_part(std::int64_t line);  // from the horizontal offset, window-wide

  ViewerFile& file_;
  ViewerGeometry geometry_;
  std::int64_t top_ = 0;
  int bar_row_ = 0;
  int offset_ = 1;
};

}  // namespace tarnix::services
