/*
 * Shows a text file in a screen window and handles key presses until one of them ends the viewer.
 * dispfile turns the DOS name into a host path, dispfile_host opens the file and checks the
 * window, and view_until_exit alternates between drawing and passing key codes to a ViewerView,
 * which supplies the rows and the bar position. Characters and colours are written separately, so
 * the bar can move without the text being drawn again.
 */
#include "services/text_viewer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "host/dos.h"
#include "platform/screen/screen.h"
#include "services/viewer_file.h"
#include "services/viewer_view.h"

namespace tarnix::services {
namespace {

constexpr std::size_t kMaxExitKeys = 27;

struct Window {
  int top, left, bottom, right;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

// Each corner is clamped on its own and a reversed pair is not swapped: top 10 with bottom 5 gives
// height -4, which dispfile_host turns away.
Window clamped_window(const DispfileArgs& args) {
  Window w{std::clamp(args.top, 0, screen::kRows - 1), std::clamp(args.left, 0, screen::kCols - 1),
           std::clamp(args.bottom, 0, screen::kRows - 1),
           std::clamp(args.right, 0, screen::kCols - 1)};
  return w;
}

void paint_row(screen::Screen& screen, const Window& w, int row, int attribute) {
  for (int col = w.left; col <= w.right; ++col) {
    screen.set_attribute(w.top + row, col, static_cast<std::uint8_t>(attribute));
  }
}

// Indexes without bounds checks, so window_rows must give at least height() rows of at least
// width() characters, padded where a line is shorter.
void draw_rows(screen::Screen& screen, const Window& w, ViewerView& view) {
  const std::vector<std::string> rows = view.window_rows();
  for (int row = 0; row < w.height(); ++row) {
    const std::string& text = rows[static_cast<std::size_t>(row)];
    for (int col = 0; col < w.width(); ++col) {
      screen.put_char(w.top + row, w.left + col, static_cast<std::uint8_t>(text[col]));
    }
  }
}

bool ends_viewer(int code, std::string_view exit_keys) {
  if (code == 0) return false;
  if (code == 13 || code == 27) return true;
  // Only the first 27 exit keys count. They are compared as unsigned because a plain char may be
  // signed, and a key such as 200 would then never match.
  exit_keys = exit_keys.substr(0, kMaxExitKeys);
  return std::any_of(exit_keys.begin(), exit_keys.end(),
                     [code](char key) { return static_cast<unsigned char>(key) == code; });
}

int view_until_exit(screen::Screen& screen, const Window& w, ViewerView& view,
                    const DispfileArgs& args) {
  bool redraw = true;
  for (;;) {
    if (redraw) draw_rows(screen, w, view);
    if (!args.no_bar) paint_row(screen, w, view.bar_row(), args.bar_colour);
    screen.move_to(w.top + view.bar_row(), w.left);
    const int code = screen.keys().read_key().viewer;
    // Takes the bar off its present row before act() can move it; otherwise the old row would keep
    // the bar's colour.
    if (!args.no_bar) paint_row(screen, w, view.bar_row(), args.normal_colour);
    if (ends_viewer(code, args.exit_keys)) return code;
    redraw = view.act(code);
  }
}

}  // namespace

std::string dispfile_host(screen::Screen& screen, const std::string& host_path,
                          const DispfileArgs& args) {
  std::optional<ViewerFile> file = ViewerFile::open(host_path);
  const Window w = clamped_window(args);
  if (!file || w.height() <= 0 || w.width() <= 0) return "";
  ViewerView view(*file, {.height = w.height(),
                          .width = w.width(),
                          .step = args.step,
                          .line_width = args.line_width,
                          .no_bar = args.no_bar});
  view.start_at(args.start_line);
  // The loop colours only the bar's row, so the whole window gets its normal colour first.
  for (int row = 0; row < w.height(); ++row) paint_row(screen, w, row, args.normal_colour);
  const int code = view_until_exit(screen, w, view, args);
  // The cast loses nothing: ends_viewer accepts only codes from 1 to 255.
  return std::string(1, static_cast<char>(code));
}

std::string dispfile(screen::Screen& screen, host::Dos& dos, const DispfileArgs& args) {
  std::optional<std::string> host_path = dos.to_host(args.file);
  if (!host_path) return "";
  return dispfile_host(screen, *host_path, args);
}

}  // namespace tarnix::services
