/*
 * Shows a text wrapped to a window, lets the user scroll or edit it, and returns either the
 * original or the edited text. The constructor breaks the text into screen lines and notes which
 * of them end a line of the text. The run loop then draws, waits for a key, and tries it first as
 * a way out, then as a movement, and last as an edit. Edits act on the wrapped lines, which are
 * not wrapped again; joined puts them back together using the notes.
 */
#include "platform/screen/memo_viewer.h"

#include <algorithm>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/screen/memo_line.h"
#include "platform/screen/screen.h"

namespace tarnix::screen {
namespace {

// lines_ and ends_line_ always have the same length and at least one element, and row_ is a valid
// index into both. An edit that adds a line must add to both.
class MemoView {
 public:
  MemoView(Screen& screen, std::string_view text, const MemoWindow& window)
      : screen_(screen),
        window_(window),
        width_(std::max(window.right - window.left + 1, 1)),
        height_(std::max(window.bottom - window.top + 1, 1)) {
    // Each text line wrapped to the window; the last screen line of each ends it.
    for (const std::string& line : memo_text_lines(text)) {
      // Wrapping each text line by itself shows where it ends: one that fills three screen lines
      // gets the marks false, false, true.
      const auto wrapped = memo_lines(line, width_, window.tab_size, true);
      lines_.insert(lines_.end(), wrapped.begin(), wrapped.end());
      // An empty text line wraps to nothing, but still needs a screen line of its own.
      if (wrapped.empty()) lines_.emplace_back();
      ends_line_.resize(lines_.size(), false);
      ends_line_.back() = true;
    }
    // An empty text gets one blank line, so that row_ has a line to point at.
    if (lines_.empty()) lines_.emplace_back(), ends_line_.push_back(true);
  }

  // True when the user left with Ctrl-W after an edit.
  bool run() {
    for (;;) {
      draw();
      const int code = screen_.keys().read_key().code;
      if (code == key::Esc) return false;
      // Ctrl+End has the same code (23) as Ctrl-W, so it leaves too.
      if (code == key::CtrlW) return edited_;
      if (!move(code) && window_.editable) edit(code), edited_ = true;
    }
  }

  // The lines as edited: a line the text ended (or Enter split) ends with a line break, a
  // line the window wrapped goes on after a blank.
  std::string joined() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (i > 0) text += ends_line_[i - 1] ? "\r\n" : " ";
      text += lines_[i];
    }
    return text;
  }

 private:
  int last_line() const { return static_cast<int>(lines_.size()) - 1; }

  void draw() const {
    for (int r = 0; r < height_; ++r) {
      const int line = top_ + r;
      std::string text = line <= last_line() ? lines_[static_cast<std::size_t>(line)] : "";
      // Padding to the full width overwrites what the previous drawing left there.
      text.resize(static_cast<std::size_t>(width_), ' ');
      screen_.say(window_.top + r, window_.left, text);
    }
    screen_.move_to(window_.top + (row_ - top_), window_.left + std::min(col_, width_ - 1));
  }

  // Moves the cursor line (read-only: the text scrolls); false when the key is no movement.
  bool move(int code) {
    const int page = height_;
    switch (code) {
      case key::Up:
        // When read-only, the row aimed at lies just outside the window, so set_row has to scroll
        // by one line. With top_ 5 and height_ 10, Down aims at row 15 and top_ becomes 6.
        set_row(window_.editable ? row_ - 1 : top_ - 1, true);
        return true;
      case key::Down:
        set_row(window_.editable ? row_ + 1 : top_ + height_, true);
        return true;
      case key::PgUp:
        scroll(-page);
        return true;
      case key::PgDn:
        scroll(page);
        return true;
      case key::CtrlPgUp:
      case key::CtrlHome:
        top_ = 0;
        row_ = 0;
        col_ = 0;
        return true;
      case key::CtrlPgDn:
        // Scrolling by the whole line count passes the end from anywhere; scroll clamps it to the
        // last page.
        scroll(static_cast<int>(lines_.size()));
        return true;
      case key::Left:
        col_ = std::max(col_ - 1, 0);
        return true;
      case key::Right:
        col_ = std::min(col_ + 1, width_ - 1);
        return true;
      case key::Home:
        col_ = 0;
        return true;
      case key::End:
        col_ = line_length();
        return true;
      default:
        return false;
    }
  }

  int line_length() const {
    // Limited to the last column, since a full line would otherwise put the cursor outside the
    // window.
    return std::min(static_cast<int>(lines_[static_cast<std::size_t>(row_)].size()), width_ - 1);
  }

  void set_row(int row, bool follow) {
    row_ = std::clamp(row, 0, last_line());
    if (follow) {
      if (row_ < top_) top_ = row_;
      if (row_ >= top_ + height_) top_ = row_ - height_ + 1;
    }
  }

  void scroll(int lines) {
    // The last page stays full: 30 lines in a window of 10 give a max_top of 20. A text shorter
    // than the window does not scroll.
    const int max_top = std::max(last_line() - height_ + 1, 0);
    // Keeps the cursor on the same window row while the text moves under it.
    const int offset = row_ - top_;
    top_ = std::clamp(top_ + lines, 0, max_top);
    row_ = std::clamp(top_ + offset, 0, last_line());
  }

  // Edits the copy on screen; nothing of it reaches the caller.
  void edit(int code) {
    auto& line = lines_[static_cast<std::size_t>(row_)];
    if (code == key::Enter) {
      // The insert can move the vector's storage, after which `line` must not be used; the lines
      // below index lines_ again.
      lines_.insert(lines_.begin() + row_ + 1,
                    line.substr(std::min(static_cast<std::size_t>(col_), line.size())));
      // The new mark goes before the old one, so the first half now ends a line and the second
      // half keeps the mark the whole line had.
      ends_line_.insert(ends_line_.begin() + row_, true);
      lines_[static_cast<std::size_t>(row_)].resize(
          std::min(static_cast<std::size_t>(col_), lines_[static_cast<std::size_t>(row_)].size()));
      set_row(row_ + 1, true);
      col_ = 0;
    } else if (code == key::Backspace && col_ > 0) {
      // The cursor may stand beyond the end of the line; then there is nothing to erase and it
      // only moves left.
      if (static_cast<std::size_t>(col_) <= line.size())
        line.erase(static_cast<std::size_t>(col_ - 1), 1);
      --col_;
    } else if (code >= 32 && code < 256) {
      // Fills the gap with blanks when the cursor is past the end, as insert needs a position
      // within the line.
      if (line.size() < static_cast<std::size_t>(col_))
        line.resize(static_cast<std::size_t>(col_), ' ');
      // A line already as wide as the window takes no more characters.
      if (static_cast<int>(line.size()) < width_)
        line.insert(static_cast<std::size_t>(col_), 1, static_cast<char>(code));
      col_ = std::min(col_ + 1, width_ - 1);
    }
  }

  Screen& screen_;
  MemoWindow window_;
  int width_;
  int height_;
  std::vector<std::string> lines_;
  std::vector<bool> ends_line_;  // for each line: the text's line ends after it
  int top_ = 0;
  int row_ = 0;
  int col_ = 0;
  bool edited_ = false;
};

}  // namespace

std::string memoedit(Screen& screen, std::string_view text, const MemoWindow& window) {
  MemoView view(screen, text, window);
  // run comes first because it shows the window; its answer counts only if the window is editable
  // and keeps edits.
  if (view.run() && window.editable && window.keeps_edits) return view.joined();
  return std::string(text);
}

}  // namespace tarnix::screen
