#pragma once
// The pick list: a scrolling list of entries in a window; the user moves a highlight and picks.
#include <functional>
#include <string>
#include <vector>

namespace tarnix::screen {

class Screen;

// Modes the user function is called with.
namespace pick_mode {
constexpr int Idle = 0, PastTop = 1, PastBottom = 2, Exception = 3;
}
// Replies of the user function.
namespace pick_reply {
constexpr int Abort = 0, Select = 1, Continue = 2, GotoMatch = 3;
}

// Called after every key with (mode, element 1-based, window row 0-based); returns a reply.
using PickUserFunction = std::function<int(int mode, int element, int row)>;

struct PickList {
  int top = 0, left = 0, bottom = 24, right = 79;
  std::vector<std::string> entries;  // the list ends at the first empty entry
  std::vector<bool> selectable;      // empty: every entry can be picked
  PickUserFunction user_function;    // empty: no user function
  int first_entry = 1;               // element highlighted first (1-based)
  int first_row = 0;                 // its window row (0-based)
};

// Shows the list and returns the chosen element (1-based) or 0 (Esc, a reply of 0, or no
// entries). Entries use the standard colour, the highlight the enhanced one.
int achoice(Screen& screen, const PickList& list);

}  // namespace tarnix::screen
