#pragma once
// The 80 x 25 text screen of the program: a cell buffer (code page 437 byte + attribute), the
// cursor, the colour setting, console output with the alternate file, and the keyboard.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen/backend.h"
#include "platform/screen/colour.h"
#include "platform/screen/keyboard.h"
#include "platform/table/atomic_file.h"

namespace tarnix::screen {

// Frames for Screen::box (code page 437), clockwise from the top-left corner.
inline constexpr std::string_view double_frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
inline constexpr std::string_view single_frame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";

// A saved screen: cells, cursor and colour.
struct SavedScreen {
  CellBuffer cells;
  CursorState cursor;
};

class Screen {
 public:
  explicit Screen(Backend& backend);
  ~Screen();  // closes the alternate file and shows the last state of the screen
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Backend& backend() { return backend_; }
  Keyboard& keys() { return keyboard_; }

  // Writes `text` at (row, col) in the standard colour; the cursor goes after it. Text beyond
  // column 79 is cut.
  void say(int row, int col, std::string_view text);
  // The same at the cursor.
  void say(std::string_view text);
  // Writes `text` in a given attribute (input fields use the enhanced one).
  void say_in(int row, int col, std::string_view text, std::uint8_t attribute);

  void set_colour(std::string_view colour_text);  // applies a colour text
  std::string colour() const;                     // the setting as a colour text
  const ColourSetting& colours() const { return colours_; }
  void set_colours(const ColourSetting& setting) { colours_ = setting; }
  std::uint8_t standard() const { return colours_.standard; }
  std::uint8_t enhanced() const { return colours_.enhanced; }

  // Clears the screen in the standard colour, cursor to (0,0), and drops pending fields.
  void clear();
  void clear_row_from(int row, int col);                        // to the end of the row
  void clear_to_bottom(int row, int col);                       // to the bottom-right corner
  void clear_region(int top, int left, int bottom, int right);  // a rectangle
  // Eight frame characters clockwise from top-left (top-left, top, top-right, right,
  // bottom-right, bottom, bottom-left, left); a ninth fills the inside.
  void box(int top, int left, int bottom, int right, std::string_view frame);

  int cursor_row() const { return cursor_.row; }
  int cursor_col() const { return cursor_.col; }
  void move_to(int row, int col);
  void set_cursor_visible(bool visible) { cursor_.visible = visible; }

  SavedScreen save() const;
  void restore(const SavedScreen& saved);
  void save_default();
  void restore_default();

  void bell();

  // "?": CR LF, then the text. "??": the text alone. Both go to the screen at the cursor
  // (unless the console is off) and to the alternate file (when it is on).
  void qout(std::string_view text);
  void qqout(std::string_view text);
  // Writes bytes as the DOS console does: CR, LF, BS, BEL and tab act; wrap at the right edge,
  // scroll at the bottom. Used for command output on the screen; not copied to the alternate.
  void console_write(std::string_view bytes);
  void set_console(bool on) { console_ = on; }
  bool console() const { return console_; }
  // Creates the alternate file anew (".TXT" added when the name has no extension); the name is
  // a host path, `shown_path` the name error messages give (the host path when empty); ""
  // only closes the open one. The file is written under a temporary name and takes its own
  // name when closed. Throws RuntimeError (open error) when it cannot be created, and when a
  // write fails (then the file is dropped and the old file of that name, if any, stays).
  void set_alternate_file(std::string_view host_path, std::string_view shown_path = {});
  void set_alternate(bool on) { alternate_on_ = on; }
  // Writes one 0x1A and closes the file; nothing when none is open. Throws RuntimeError (open
  // error) when the file cannot be finished, and leaves no file of its own then.
  void close_alternate();

  bool is_colour() const { return backend_.has_colour(); }
  // Shows the buffer (only the changed cells reach the terminal).
  void refresh();
  // Shows the changes once the first of them is `kProgressInterval` old, so that work in
  // progress reaches the terminal at most that often. Drawing, console output and the
  // alternate file call it; long work that does none of these may call it too. Before
  // something that can take longer still (a child program, a long loop) call refresh().
  void refresh_if_due();
  static constexpr std::chrono::milliseconds kProgressInterval{50};

  // Direct cell access (the text viewer writes its window this way).
  const CellBuffer& cells() const { return cells_; }
  void put(int row, int col, std::uint8_t ch, std::uint8_t attribute);
  void put_char(int row, int col, std::uint8_t ch);              // keeps the attribute
  void set_attribute(int row, int col, std::uint8_t attribute);  // keeps the character

  // For tests: the characters and attributes shown.
  std::string text_at(int row, int col, int length) const;
  std::string row_text(int row) const;
  std::uint8_t attribute_at(int row, int col) const;

  // Counts clears of the screen; forms drop fields made before the last clear.
  int clear_generation() const { return clear_generation_; }

 private:
  void console_char(char ch);
  void console_newline();
  void scroll_up();
  void write_alternate(std::string_view bytes);
  void changed();  // the buffer or cursor changed: shown when due
  template <class Step>
  void guard_alternate(Step&& step);

  Backend& backend_;
  Keyboard keyboard_;
  CellBuffer cells_;
  CursorState cursor_;
  ColourSetting colours_;
  std::optional<SavedScreen> default_save_;
  bool console_ = true;
  bool alternate_on_ = false;
  std::unique_ptr<table::AtomicFile> alternate_;
  int clear_generation_ = 0;
  bool unshown_ = false;  // changes not yet flushed, the first made at unshown_since_
  std::chrono::steady_clock::time_point unshown_since_;
};

}  // namespace tarnix::screen
