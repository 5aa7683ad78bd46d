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
  bool keeps_edits = false;  // with editable: Ctrl-W returns the text as edited, Esc drops it
};

// Shows `text` until Esc or Ctrl-W; returns the text unchanged (edits are dropped), unless the
// window keeps edits and the user left with Ctrl-W after changing it: then its lines as edited,
// each ended by a carriage return and a line feed (the last one by nothing).
std::string memoedit(Screen& screen, std::string_view text, const MemoWindow& window);

}  // namespace tarnix::screen
