/*
 * Turns the viewer's keys into moves of three values: the first shown line, the bar's row and the
 * horizontal offset. act() hands a key to one movement method, whose result says whether the
 * window's contents must be drawn again. Lines are known by positions that ViewerFile steps
 * forward and back, with 0 as the first line. row_text() and window_rows() then cut the text to
 * show from the first line and the horizontal offset.
 */
#include "services/viewer_view.h"

#include <algorithm>

namespace tarnix::services {

ViewerView::ViewerView(ViewerFile& file, const ViewerGeometry& geometry)
    : file_(file), geometry_(geometry) {
  // max_offset() and shown_part() both rely on this range: a width of 0 becomes 1, and 400 becomes
  // 255.
  geometry_.line_width = std::clamp(geometry_.line_width, 1, 255);
}

void ViewerView::start_at(int start_line) {
  for (int i = 1; i < start_line; ++i) down();
}

bool ViewerView::act(int key) {
  using namespace screen::viewer_key;
  switch (key) {
    case Down:
      return down();
    case Up:
      return up();
    case PgDn:
      return page_down();
    case PgUp:
      return page_up();
    case CtrlPgUp:
      return first_window();
    case CtrlPgDn:
      return last_window();
    case Right:
      return shift_to(offset_ + geometry_.step);
    case Left:
      return shift_to(offset_ - geometry_.step);
    case CtrlRight:
      return shift_to(offset_ + 16);
    case CtrlLeft:
      return shift_to(offset_ - 16);
    case Home:
      return shift_to(1);
    case End:
      return shift_to(max_offset());
    default:
      return false;
  }
}

std::int64_t ViewerView::after_last_shown() {
  std::int64_t after_last = top_;
  for (int row = 0; row < geometry_.height && file_.has_line(after_last); ++row) {
    after_last = file_.next_line(after_last);
  }
  return after_last;
}

bool ViewerView::scroll_forward() {
  // Scrolling stops once the last line is in the window, so a file that fits the window stays put.
  if (!file_.has_line(after_last_shown())) return false;
  top_ = file_.next_line(top_);
  return true;
}

bool ViewerView::scroll_back() {
  if (top_ == 0) return false;
  top_ = file_.previous_line(top_);
  return true;
}

bool ViewerView::down() {
  // Without a bar the row is parked at the bottom, so the test below fails and each Down scrolls
  // at once; up() parks it at the top for the same reason.
  if (geometry_.no_bar) bar_row_ = geometry_.height - 1;
  if (bar_row_ < geometry_.height - 1) {
    ++bar_row_;
    // Only the bar moved, so the text in the window is unchanged.
    return false;
  }
  return scroll_forward();
}

bool ViewerView::up() {
  if (geometry_.no_bar) bar_row_ = 0;
  if (bar_row_ > 0) {
    --bar_row_;
    return false;
  }
  return scroll_back();
}

// The first and the line after the last shown move together, one line at a time.
bool ViewerView::page_down() {
  // Found once and then advanced along with the top, which saves walking the whole window for each
  // line. With 30 lines and 24 rows, the first page moves 6 lines and stops with the last line at
  // the bottom.
  std::int64_t after_last = after_last_shown();
  bool moved = false;
  for (int i = 0; i < geometry_.height && file_.has_line(after_last); ++i) {
    top_ = file_.next_line(top_);
    after_last = file_.next_line(after_last);
    moved = true;
  }
  return moved;
}

bool ViewerView::page_up() {
  bool moved = false;
  for (int i = 0; i < geometry_.height && scroll_back(); ++i) moved = true;
  return moved;
}

bool ViewerView::first_window() {
  top_ = 0;
  bar_row_ = 0;
  offset_ = 1;
  return true;
}

bool ViewerView::last_window() {
  top_ = file_.last_line();
  // Going back height - 1 lines puts the last line in the bottom row; a shorter file stops at its
  // first line.
  for (int row = 1; row < geometry_.height && top_ > 0; ++row) top_ = file_.previous_line(top_);
  bar_row_ = geometry_.height - 1;
  offset_ = 1;
  return true;
}

int ViewerView::max_offset() const {
  // With 255 characters and 80 columns the limit is 176, which shows characters 176 to 255. A
  // window wider than the line allows only offset 1.
  return std::max(1, geometry_.line_width - geometry_.width + 1);
}

bool ViewerView::shift_to(int offset) {
  offset_ = std::clamp(offset, 1, max_offset());
  return true;
}

std::string ViewerView::shown_part(std::int64_t line) {
  std::string text;
  if (file_.has_line(line)) {
    std::string whole = file_.line_text(line, geometry_.line_width);
    // The offset counts from 1: a line of 10 characters shows its last one at offset 10 and
    // nothing at 11. The test also keeps substr from throwing on a short line.
    if (static_cast<int>(whole.size()) >= offset_) text = whole.substr(offset_ - 1);
  }
  // Cuts a long text and pads a short one, so a row past the end of the file comes out as blanks.
  text.resize(static_cast<std::size_t>(geometry_.width), ' ');
  return text;
}

std::string ViewerView::row_text(int row) {
  std::int64_t at = top_;
  for (int i = 0; i < row && file_.has_line(at); ++i) at = file_.next_line(at);
  return shown_part(at);
}

std::vector<std::string> ViewerView::window_rows() {
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(geometry_.height));
  std::int64_t at = top_;
  for (int row = 0; row < geometry_.height; ++row) {
    rows.push_back(shown_part(at));
    if (file_.has_line(at)) at = file_.next_line(at);
  }
  return rows;
}

}  // namespace tarnix::services
