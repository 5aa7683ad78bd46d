/*
 * Keeps the text screen as a buffer of cells and sends it to the backend in batches. Drawing calls
 * clip to the screen and store cells, while console output interprets control characters, wraps
 * and scrolls; both end in changed(), which calls refresh() once the oldest unshown change is old
 * enough. Text from qout() and qqout() also goes to the alternate file, whose write errors pass
 * through one guard that drops the file. Cursor, colours and the time of the first unshown change
 * are shared by all these paths.
 */
#include "platform/screen/screen.h"

#include <algorithm>
#include <cerrno>

#include "platform/runtime_error.h"

namespace tarnix::screen {
namespace {

bool on_screen(int row, int col) {
  return row >= 0 && row < kRows && col >= 0 && col < kCols;
}

int clamp_row(int row) {
  return std::clamp(row, 0, kRows - 1);
}

// The name with ".TXT" added when its last component has no extension.
std::string with_default_extension(std::string_view path) {
  // Only the part after the last slash counts: "out.d/list" becomes "out.d/list.TXT", while
  // "list." already has a dot and stays.
  const auto slash = path.find_last_of("/\\");
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string result(path);
  if (name.find('.') == std::string_view::npos) result += ".TXT";
  return result;
}

}  // namespace

// The keyboard gets a callback that shows the buffer. It is constructed before the cells and
// colours, so the callback must not run during construction.
Screen::Screen(Backend& backend) : backend_(backend), keyboard_(backend, [this] { refresh(); }) {
  for (auto& cell : cells_.cells) cell = Cell{' ', colours_.standard};
}

// The last state of the screen is shown (the program clears it before it ends).
Screen::~Screen() {
  try {
    close_alternate();
    refresh();
  } catch (...) {
    // Nothing can be reported while the screen goes away.
  }
}

void Screen::say(int row, int col, std::string_view text) {
  say_in(row, col, text, colours_.standard);
}

void Screen::say(std::string_view text) {
  say(cursor_.row, cursor_.col, text);
}

// Bytes are stored as they are, control characters included. Clipped characters still advance the
// column: five characters at column 78 fill 78 and 79, reach 83, and move_to() cuts that to 80.
void Screen::say_in(int row, int col, std::string_view text, std::uint8_t attribute) {
  int c = col;
  for (const char ch : text) {
    if (on_screen(row, c)) cells_.at(row, c) = Cell{static_cast<std::uint8_t>(ch), attribute};
    ++c;
  }
  move_to(row, c);
  changed();
}

// Affects later writes only; cells already drawn keep their attribute.
void Screen::set_colour(std::string_view colour_text_value) {
  colours_ = apply_colour_text(colour_text_value, colours_);
}

std::string Screen::colour() const {
  return colour_text(colours_);
}

void Screen::clear() {
  clear_region(0, 0, kRows - 1, kCols - 1);
  move_to(0, 0);
  // The partial clears do not count, so forms keep their fields after them.
  ++clear_generation_;
}

void Screen::clear_row_from(int row, int col) {
  clear_region(row, col, row, kCols - 1);
  move_to(row, col);
}

// Clears a rectangle, not the rest of the text: from (10, 40) the columns 0 to 39 of the rows
// below stay.
void Screen::clear_to_bottom(int row, int col) {
  clear_region(row, col, kRows - 1, kCols - 1);
  move_to(row, col);
}

void Screen::clear_region(int top, int left, int bottom, int right) {
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r) {
    for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c) {
      cells_.at(r, c) = Cell{' ', colours_.standard};
    }
  }
  changed();
}

void Screen::box(int top, int left, int bottom, int right, std::string_view frame) {
  if (frame.size() < 8) frame = "        ";
  const auto glyph = [&](std::size_t i) { return static_cast<std::uint8_t>(frame[i]); };
  for (int c = left + 1; c < right; ++c) {
    put(top, c, glyph(1), colours_.standard);
    put(bottom, c, glyph(5), colours_.standard);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(r, right, glyph(3), colours_.standard);
    put(r, left, glyph(7), colours_.standard);
  }
  // Corners come after the edges, and the bottom ones last, so a box one row high shows the bottom
  // glyphs.
  put(top, left, glyph(0), colours_.standard);
  put(top, right, glyph(2), colours_.standard);
  put(bottom, right, glyph(4), colours_.standard);
  put(bottom, left, glyph(6), colours_.standard);
  // Without a ninth character the inside keeps its cells.
  if (frame.size() >= 9) {
    for (int r = top + 1; r < bottom; ++r) {
      for (int c = left + 1; c < right; ++c) put(r, c, glyph(8), colours_.standard);
    }
  }
  move_to(top + 1, left + 1);
}

void Screen::move_to(int row, int col) {
  cursor_.row = clamp_row(row);
  // Column 80, one past the edge, is allowed: it records a full row, where say() writes nothing
  // more and console output wraps first. A move alone marks no change and is shown with the next
  // refresh.
  cursor_.col = std::clamp(col, 0, kCols);
}

SavedScreen Screen::save() const {
  return SavedScreen{cells_, cursor_};
}

// Brings back the cursor's visibility with its position, but leaves the colour setting as it is
// now.
void Screen::restore(const SavedScreen& saved) {
  cells_ = saved.cells;
  cursor_ = saved.cursor;
  changed();
}

void Screen::save_default() {
  default_save_ = save();
}

void Screen::restore_default() {
  if (default_save_) restore(*default_save_);
}

void Screen::bell() {
  backend_.bell();
}

void Screen::qout(std::string_view text) {
  if (console_) {
    console_write("\r\n");
    console_write(text);
  }
  write_alternate("\r\n");
  write_alternate(text);
}

void Screen::qqout(std::string_view text) {
  if (console_) console_write(text);
  write_alternate(text);
}

void Screen::console_write(std::string_view bytes) {
  for (const char ch : bytes) console_char(ch);
  changed();
}

void Screen::console_char(char ch) {
  switch (ch) {
    case '\r':
      cursor_.col = 0;
      return;
    case '\n':
      // Keeps the column; only a CR returns to column 0.
      console_newline();
      return;
    case '\a':
      bell();
      return;
    case '\b':
      cursor_.col = std::max(cursor_.col - 1, 0);
      return;
    case '\t': {
      const int next = std::min((cursor_.col / 8 + 1) * 8, kCols);
      while (cursor_.col < next) console_char(' ');
      return;
    }
    default:
      break;
  }
  // say() or move_to() can leave the cursor at column 80, which has no cell.
  if (cursor_.col >= kCols) {
    cursor_.col = 0;
    console_newline();
  }
  cells_.at(cursor_.row, cursor_.col) = Cell{static_cast<std::uint8_t>(ch), colours_.standard};
  // Wraps as soon as column 79 is filled, so 80 characters followed by CR LF leave an empty row.
  if (++cursor_.col == kCols) {
    cursor_.col = 0;
    console_newline();
  }
}

void Screen::console_newline() {
  if (cursor_.row == kRows - 1) {
    scroll_up();
  } else {
    ++cursor_.row;
  }
}

void Screen::scroll_up() {
  // Copying forwards is valid for this overlap, since the destination lies before the source. The
  // top row is lost.
  std::copy(cells_.cells.begin() + kCols, cells_.cells.end(), cells_.cells.begin());
  std::fill(cells_.cells.end() - kCols, cells_.cells.end(), Cell{' ', colours_.standard});
}

void Screen::set_alternate_file(std::string_view host_path, std::string_view shown_path) {
  // Closing an open file also switches the alternate output off, so set_alternate(true) has to
  // follow when one file replaces another.
  close_alternate();
  if (host_path.empty()) return;
  const std::string path = with_default_extension(host_path);
  const std::string shown = shown_path.empty() ? path : with_default_extension(shown_path);
  alternate_ = std::make_unique<table::AtomicFile>(path, shown, "SET ALTERNATE");
}

// A failed write drops the file (its temporary goes away) before the error goes on.
template <class Step>
void Screen::guard_alternate(Step&& step) {
  try {
    step();
  } catch (...) {
    // With the pointer gone, a later close_alternate(), such as the destructor's, does not try to
    // finish the failed file.
    alternate_.reset();
    alternate_on_ = false;
    throw;
  }
}

void Screen::write_alternate(std::string_view bytes) {
  if (alternate_on_ && alternate_) guard_alternate([&] { alternate_->write(bytes); });
  // No cell changed here, but long output with the console off still gets earlier changes shown in
  // time.
  refresh_if_due();
}

void Screen::close_alternate() {
  if (!alternate_) return;
  guard_alternate([&] {
    alternate_->write("\x1A");
    alternate_->commit();
  });
  alternate_.reset();
  alternate_on_ = false;
}

void Screen::refresh() {
  CursorState shown = cursor_;
  // Only the copy is cut to column 79; cursor_ keeps 80 so that the next console character still
  // wraps.
  shown.col = std::min(shown.col, kCols - 1);
  unshown_ = false;
  backend_.flush(cells_, shown);
}

void Screen::changed() {
  // The first change only starts the clock. With changes at 0, 30 and 60 ms the third one
  // refreshes; no timer does it if no call follows.
  if (!unshown_) {
    unshown_ = true;
    unshown_since_ = std::chrono::steady_clock::now();
    return;
  }
  refresh_if_due();
}

void Screen::refresh_if_due() {
  if (unshown_ && std::chrono::steady_clock::now() - unshown_since_ >= kProgressInterval) refresh();
}

void Screen::put(int row, int col, std::uint8_t ch, std::uint8_t attribute) {
  if (on_screen(row, col)) cells_.at(row, col) = Cell{ch, attribute};
  changed();
}

void Screen::put_char(int row, int col, std::uint8_t ch) {
  if (on_screen(row, col)) cells_.at(row, col).ch = ch;
  changed();
}

void Screen::set_attribute(int row, int col, std::uint8_t attribute) {
  if (on_screen(row, col)) cells_.at(row, col).attr = attribute;
  changed();
}

// Cells off the screen are skipped, so the result can be shorter than `length`: five from column
// 78 give two.
std::string Screen::text_at(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length; ++c) {
    if (on_screen(row, c)) text += static_cast<char>(cells_.at(row, c).ch);
  }
  return text;
}

std::string Screen::row_text(int row) const {
  return text_at(row, 0, kCols);
}

std::uint8_t Screen::attribute_at(int row, int col) const {
  return on_screen(row, col) ? cells_.at(row, col).attr : 0;
}

}  // namespace tarnix::screen
