#include "program/title_box.h"

#include <algorithm>

#include "platform/screen/screen.h"

namespace tarnix::menu {

// Corners and edges in box order; the bottom corners are the T-pieces that join the frame.
constexpr std::string_view kTitleBoxFrame = "\xC9\xCD\xBB\xBA\xB9\xCD\xCC\xBA";

void titlebox(screen::Screen& screen, int lines) {
  screen.box(0, 0, lines + 1, 79, kTitleBoxFrame);
}

// 40 - length / 2 with the fraction of the result dropped, so an odd length leans left.
int center_column(std::string_view text) {
  return 40 - (static_cast<int>(text.size()) + 1) / 2;
}

int center(std::string_view text) {
  return center_column(text);
}

int center(screen::Screen& screen, int row, std::string_view text) {
  screen.say(row, std::max(center_column(text), 0), text);
  return 0;
}

}  // namespace tarnix::menu
