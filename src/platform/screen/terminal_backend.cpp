#include "platform/screen/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/screen/cp437.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/memo_line.h"
#include "platform/screen/terminal_attributes.h"
#include "platform/screen/terminal_restore.h"

namespace tarnix::screen {
namespace {

// ncursesw needs a UTF-8 character type. Only the character type is taken from the
// environment: numbers in files and reports must keep the "C" decimal point.
void ensure_utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

constexpr const char* kTooSmall = "This program needs a terminal of at least 80 x 25 characters.";
constexpr const char* kGridTooSmall = "This view needs a terminal of at least 80 x 24 characters.";
constexpr int kGridRows = 24;  // the least height of the views that use the whole terminal
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1000l\x1b[?1006l";
constexpr const char* kHowToLeave = "Enlarge it, or press Esc, q or Ctrl+C to leave.";

// Esc alone, q or Ctrl+C among the bytes typed: the user wants to leave (an arrow key, which
// also begins with Esc, does not count).
bool asks_to_leave(std::string_view bytes) {
  return bytes == "\x1b" || bytes.find_first_of("qQ\x03") != std::string_view::npos;
}

}  // namespace

struct TerminalBackend::Impl {
  TerminalOptions options;
  int in_fd = 0;
  int out_fd = 1;
  bool own_fd = false;
  FILE* file = nullptr;  // curses writes its set-up and leave sequences here
  FILE* in_file = nullptr;
  SCREEN* term = nullptr;
  termios saved{};
  ColourDepth depth = ColourDepth::Mono;
  std::unique_ptr<TerminalRestore> restore;
  KeyDecoder decoder;
  CellBuffer shown;   // what the terminal shows
  CellBuffer wanted;  // what the program drew last
  CursorState cursor;
  bool shown_valid = false;
  bool too_small = false;
  // A grid of the terminal's size was shown last (views that use the whole terminal).
  bool grid_mode = false;
  bool resize_pending = false;
  bool mouse_on = false;
  Grid grid_wanted, grid_shown;
  bool grid_shown_valid = false;
  bool cursor_shown = true;
  int current_attr = -1;
  std::string out;                   // the bytes of one update
  std::array<std::string, 256> sgr;  // the colour sequence of every attribute

  void open_terminal();
  void start_curses();
  void set_up_colours();
  void close_terminal();
  void move_output(int row, int col);
  void cell_output(const Cell& cell);
  void write_all(std::string_view bytes) const;
  void begin_paint(bool full);
  void end_paint();
  void paint();
  void paint_grid();
  void paint_too_small();
  void paint_current();
  void check_size();
  bool wait_for_input(int timeout_ms);
  void read_available();
};

void TerminalBackend::Impl::open_terminal() {
  if (options.tty_path.empty()) {
    in_fd = STDIN_FILENO;
    out_fd = STDOUT_FILENO;
  } else {
    const int fd = open(options.tty_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the terminal " + options.tty_path);
    in_fd = out_fd = fd;
    own_fd = true;
  }
  if (!isatty(in_fd) || tcgetattr(in_fd, &saved) != 0) {
    if (own_fd) close(in_fd);
    throw std::runtime_error("the program needs a terminal");
  }
  file = fdopen(dup(out_fd), "w");
  if (file == nullptr) throw std::runtime_error("cannot write to the terminal");
  fcntl(fileno(file), F_SETFD, FD_CLOEXEC);
}

void TerminalBackend::Impl::start_curses() {
  ensure_utf8_locale();
  in_file = fdopen(dup(in_fd), "r");
  if (in_file == nullptr) throw std::runtime_error("cannot read the terminal");
  fcntl(fileno(in_file), F_SETFD, FD_CLOEXEC);
  const std::string name = options.terminal_type.empty() ? "xterm" : options.terminal_type;
  term = newterm(name.c_str(), file, in_file);
  if (term == nullptr) {
    throw std::runtime_error("unknown terminal type \"" + name + "\" (TERM)");
  }
  set_term(term);
  // The screens are drawn by moving the cursor; a terminal that cannot (TERM=dumb) would show
  // escape codes and answer keys the user never saw. Nothing has been written to it yet.
  if (capability("cup").empty()) {
    delscreen(term);
    term = nullptr;
    throw std::runtime_error("the terminal type \"" + name +
                             "\" cannot place the cursor; start the program in a terminal "
                             "such as xterm, or use the scripting commands (tarnix --help)");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // no input checks (and output flushes) in the middle of an update
  set_escdelay(options.escape_delay_ms);
  leaveok(stdscr, FALSE);
  set_up_colours();
  // Curses enters full-screen mode and sets the terminal modes; the cells are then written
  // directly, so that an update is one write of only what changed.
  clear();
  refresh();
  const std::string leave =
      std::string(kMouseOff) + capability("sgr0") + capability("cnorm") + capability("rmcup");
  restore = std::make_unique<TerminalRestore>(in_fd, saved, leave, capability("smcup"),
                                              options.handle_signals);
}

void TerminalBackend::Impl::set_up_colours() {
  const int colours = tigetnum("colors");
  if (!options.monochrome && colours >= 8) {
    depth = colours >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    sgr[static_cast<std::size_t>(attribute)] =
        sgr_sequence(static_cast<std::uint8_t>(attribute), depth);
  }
}

void TerminalBackend::Impl::close_terminal() {
  if (term != nullptr) {
    // Curses knows nothing of the colours written directly: reset them before it leaves.
    if (mouse_on) write_all(kMouseOff);
    write_all("\x1b[0m\x1b[?25h");
    endwin();
    delscreen(term);
    term = nullptr;
  }
  restore.reset();
  tcsetattr(in_fd, TCSANOW, &saved);
  if (file != nullptr) std::fclose(file);
  if (in_file != nullptr) std::fclose(in_file);
  if (own_fd) close(in_fd);
}

// Appends the cursor movement to (row, col).
void TerminalBackend::Impl::move_output(int row, int col) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

void TerminalBackend::Impl::cell_output(const Cell& cell) {
  if (cell.attr != current_attr) {
    out += sgr[cell.attr];
    current_attr = cell.attr;
  }
  const char32_t glyph = cp437_to_unicode(cell.ch);
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else {
    out += utf8_encode(glyph);
  }
}

namespace {

// Appends the cells of `wanted` that differ from `shown` (all when `full`). Unchanged cells
// between two changed ones are sent again when that is shorter than moving the cursor.
template <typename Wanted, typename Shown, typename Move, typename Output>
void diff_cells(int rows, int cols, bool full, Wanted wanted, Shown shown, Move move, Output cell) {
  for (int row = 0; row < rows; ++row) {
    int written_to = -1;  // the terminal cursor follows the last cell written on this row
    for (int col = 0; col < cols; ++col) {
      if (!full && wanted(row, col) == shown(row, col)) continue;
      if (written_to < 0 || col - written_to > 6) {
        move(row, col);
      } else {
        for (int gap = written_to; gap < col; ++gap) cell(wanted(row, gap));
      }
      cell(wanted(row, col));
      written_to = col + 1;
    }
  }
}

}  // namespace

// Starts the output of one paint; a full one clears the terminal and sets the cursor anew.
void TerminalBackend::Impl::begin_paint(bool full) {
  out.clear();
  if (full) {
    cursor_shown = !cursor.visible;
    out += "\x1b[0m\x1b[H\x1b[2J";
  }
  current_attr = -1;
}

// Places the cursor, shows or hides it, and sends the paint in one write.
void TerminalBackend::Impl::end_paint() {
  move_output(cursor.row, cursor.col);
  if (cursor.visible != cursor_shown) {
    out += cursor.visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_shown = cursor.visible;
  }
  write_all(out);
}

// Sends the cells that differ from what the terminal shows, in one write.
void TerminalBackend::Impl::paint() {
  begin_paint(!shown_valid);
  diff_cells(
      kRows, kCols, !shown_valid, [&](int r, int c) { return wanted.at(r, c); },
      [&](int r, int c) { return shown.at(r, c); }, [&](int r, int c) { move_output(r, c); },
      [&](const Cell& cell) { cell_output(cell); });
  shown = wanted;
  shown_valid = true;
  end_paint();
}

// The grid at the terminal's size; cells beyond the terminal are not sent.
void TerminalBackend::Impl::paint_grid() {
  const bool full = !grid_shown_valid || grid_shown.rows != grid_wanted.rows ||
                    grid_shown.cols != grid_wanted.cols;
  begin_paint(full);
  diff_cells(
      std::min(grid_wanted.rows, LINES), std::min(grid_wanted.cols, COLS), full,
      [&](int r, int c) { return grid_wanted.at(r, c); },
      [&](int r, int c) { return grid_shown.at(r, c); }, [&](int r, int c) { move_output(r, c); },
      [&](const Cell& cell) { cell_output(cell); });
  grid_shown = grid_wanted;
  grid_shown_valid = true;
  end_paint();
}

void TerminalBackend::Impl::paint_current() {
  if (too_small) return paint_too_small();
  grid_mode ? paint_grid() : paint();
}

void TerminalBackend::Impl::write_all(std::string_view bytes) const {
  while (!bytes.empty()) {
    const auto n = write(out_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{out_fd, POLLOUT, 0};  // a terminal left non-blocking by another program
      if (poll(&writable, 1, 1000) > 0) continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The message, wrapped to the terminal's width; keys typed meanwhile are dropped, since the
// user cannot see what they would act on.
void TerminalBackend::Impl::paint_too_small() {
  const std::string text = std::string(grid_mode ? kGridTooSmall : kTooSmall) + "\r\nIt has " +
                           std::to_string(COLS) + " x " + std::to_string(LINES) + " now.\r\n" +
                           kHowToLeave;
  std::string message = "\x1b[0m\x1b[H\x1b[2J";
  for (const auto& line : memo_lines(text, std::max(COLS, 1), 4, true)) {
    message += line + "\r\n";
  }
  write_all(message);
  shown_valid = false;
  grid_shown_valid = false;
}

void TerminalBackend::Impl::check_size() {
  winsize size{};
  if (ioctl(out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    if (is_term_resized(size.ws_row, size.ws_col)) resizeterm(size.ws_row, size.ws_col);
  }
  too_small = LINES < (grid_mode ? kGridRows : kRows) || COLS < kCols;
  if (too_small) decoder.clear();
  shown_valid = false;
  grid_shown_valid = false;
}

// Waits for terminal bytes (or a resize); false on timeout.
bool TerminalBackend::Impl::wait_for_input(int timeout_ms) {
  pollfd fds[2] = {{in_fd, POLLIN, 0}, {restore ? restore->resize_fd() : -1, POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready <= 0) return false;
  if (fds[0].revents & (POLLHUP | POLLERR)) throw std::runtime_error("the terminal was closed");
  const bool typed_while_too_small = too_small && (fds[0].revents & POLLIN);
  if (typed_while_too_small) read_available();  // dropped before the resize is taken in
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(fds[1].fd, drain, sizeof drain) > 0) {
    }
    check_size();
    // A view of the terminal's size lays itself out again and redraws.
    if (grid_mode && !too_small) {
      resize_pending = true;
    } else {
      paint_current();
    }
  }
  return !typed_while_too_small && (fds[0].revents & POLLIN) != 0;
}

void TerminalBackend::Impl::read_available() {
  char bytes[256];
  const auto n = read(in_fd, bytes, sizeof bytes);
  if (n == 0) throw std::runtime_error("the terminal was closed");
  if (n <= 0) return;
  const std::string_view typed(bytes, static_cast<std::size_t>(n));
  if (!too_small) {
    decoder.feed(typed);
  } else if (asks_to_leave(typed)) {
    throw TerminalTooSmall("the terminal has " + std::to_string(COLS) + " x " +
                           std::to_string(LINES) + " characters; the program needs 80 x 25");
  }
}

TerminalBackend::TerminalBackend(TerminalOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->open_terminal();
  try {
    impl_->start_curses();
    impl_->check_size();
  } catch (...) {
    impl_->close_terminal();
    throw;
  }
}

TerminalBackend::~TerminalBackend() {
  impl_->close_terminal();
}

void TerminalBackend::flush(const CellBuffer& buffer, CursorState cursor) {
  if (impl_->grid_mode) {  // back to the 80 x 25 screen: redrawn in full at the top left
    impl_->grid_mode = false;
    impl_->check_size();
  }
  impl_->wanted = buffer;
  impl_->cursor = cursor;
  if (impl_->too_small) {
    impl_->paint_too_small();
  } else {
    impl_->paint();
  }
}

void TerminalBackend::bell() {
  beep();
}

bool TerminalBackend::has_colour() const {
  return impl_->depth != ColourDepth::Mono;
}

std::optional<KeyPress> TerminalBackend::read_key(
    std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  for (;;) {
    if (impl_->resize_pending) {
      impl_->resize_pending = false;
      return event_key(key::Resize);
    }
    if (auto key = impl_->decoder.next(false)) return key;
    int wait_ms = -1;
    if (timeout) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait_ms = static_cast<int>(std::max<long>(left.count(), 0));
    }
    if (impl_->decoder.has_pending_bytes()) {
      wait_ms = wait_ms < 0 ? impl_->options.escape_delay_ms
                            : std::min(wait_ms, impl_->options.escape_delay_ms);
    }
    if (impl_->wait_for_input(wait_ms)) {
      impl_->read_available();
      continue;
    }
    if (impl_->decoder.has_pending_bytes()) {
      if (auto key = impl_->decoder.next(true)) return key;
      continue;
    }
    if (timeout && Clock::now() >= deadline) return std::nullopt;
  }
}

void TerminalBackend::discard_typeahead() {
  while (impl_->wait_for_input(0)) impl_->read_available();
  impl_->decoder.clear();
}

void TerminalBackend::suspend() {
  impl_->restore->set_armed(false);
  if (impl_->mouse_on) impl_->write_all(kMouseOff);
  impl_->write_all("\x1b[0m\x1b[?25h");  // the child starts with plain colours
  def_prog_mode();
  endwin();
}

void TerminalBackend::resume() {
  reset_prog_mode();
  impl_->restore->set_armed(true);
  clearok(curscr, TRUE);
  refresh();  // back into full-screen mode
  impl_->shown_valid = false;
  impl_->cursor_shown = true;
  impl_->check_size();
  if (impl_->mouse_on) impl_->write_all(kMouseOn);
  impl_->paint_current();
}

std::pair<int, int> TerminalBackend::size() const {
  return {LINES, COLS};
}

void TerminalBackend::flush_grid(const Grid& grid, CursorState cursor) {
  if (!impl_->grid_mode) {
    impl_->grid_mode = true;
    impl_->check_size();  // the least size differs
  }
  impl_->grid_wanted = grid;
  impl_->cursor = cursor;
  impl_->paint_current();
}

void TerminalBackend::set_mouse(bool on) {
  if (on == impl_->mouse_on) return;
  impl_->mouse_on = on;
  impl_->write_all(on ? kMouseOn : kMouseOff);
}

}  // namespace tarnix::screen
