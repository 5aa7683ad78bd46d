#pragma once
// The memo viewer: shows a text wrapped to a window and scrolls it.
#include <string>
#include <string_view>

namespace tarnix::screen {

class Screen;

struct MemoWindow {
  int top = 0, left = 0, bottom = 24, right = 79;
  bool editable = false;  // edits are allowed on screen but dropped on leaving
  int tab_size = 4;
};

// Shows `text` until Esc or Ctrl-W; returns the text unchanged (edits are dropped).
std::string memoedit(Screen& screen, std::string_view text, const MemoWindow& window);

}  // namespace tarnix::screen
