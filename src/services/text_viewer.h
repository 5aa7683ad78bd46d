#pragma once
// The text file viewer: shows a text file in a window of the screen and scrolls it vertically
// and horizontally until Enter, Esc or one of the caller's exit keys is pressed.
#include <string>

namespace tarnix::screen {
class Screen;
}
namespace tarnix::host {
class Dos;
}

namespace tarnix::services {

// The viewer's twelve arguments, in their order. Defaults are the values both callers pass,
// except step and line width, whose defaults are those used when the argument is absent.
struct DispfileArgs {
  std::string file;  // path of the file, opened read-only
  int top = 0;       // window corners, inclusive
  int left = 0;
  int bottom = 23;
  int right = 79;
  int start_line = 1;              // window row (1 = top) the bar starts on
  int normal_colour = 23;          // attribute byte of the window (white on blue)
  int bar_colour = 31;             // attribute byte of the bar (bright white on blue)
  std::string exit_keys = "\x1b";  // key codes that end the viewer besides Enter and Esc
  bool no_bar = false;             // true: no bar; Up and Down scroll the text at once
  int step = 1;                    // columns moved by Left and Right
  int line_width = 255;            // characters of a line that can be shown (at most 255)
};

// Shows `args.file`, a DOS name resolved by `dos` (relative to its current directory).
// Returns the key that ended it as a one-character text, or "" when the file cannot be
// opened, in which case the screen is not touched.
std::string dispfile(screen::Screen& screen, host::Dos& dos, const DispfileArgs& args);

// The same for a file given by its host path.
std::string dispfile_host(screen::Screen& screen, const std::string& host_path,
                          const DispfileArgs& args);

}  // namespace tarnix::services
