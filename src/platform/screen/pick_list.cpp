/*
 * Runs a pick list until the user chooses or leaves: each turn of the loop draws the window, reads
 * one key and tries it as a movement. With a user function, each key is then reported to it and
 * its reply decides; without one, only keys that are no movement get the built-in Enter, Esc and
 * first-letter handling. Elements are 0-based inside and 1-based towards the caller. An empty
 * optional keeps the loop going, a value ends it.
 */
#include "platform/screen/pick_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"

namespace tarnix::screen {
namespace {

// Once run() has placed the highlight, current_ is always an entry that can be picked, since each
// later go_to() gets an index that can_pick() accepted. The list is held by reference and must
// outlive the run.
class PickListRun {
 public:
  PickListRun(Screen& screen, const PickList& list);
  int run();

 private:
  // A non-empty `selectable` shorter than the entries leaves the entries beyond its end
  // unpickable.
  bool can_pick(int i) const {
    return list_.selectable.empty() || (static_cast<std::size_t>(i) < list_.selectable.size() &&
                                        list_.selectable[static_cast<std::size_t>(i)]);
  }
  void draw() const;
  int move_key(int code);  // mode after a movement key, -1 when the key is no movement
  void go_to(int item);
  std::optional<int> pickable_near(int item, int direction) const;
  void step_to(int item, int direction);
  bool jump_to_letter(int code);
  std::optional<int> without_user_function(int code);
  std::optional<int> reply(int mode);

  Screen& screen_;
  const PickList& list_;
  int count_ = 0;
  int height_ = 1;
  int current_ = 0;  // 0-based element
  int row_ = 0;      // its window row
};

PickListRun::PickListRun(Screen& screen, const PickList& list) : screen_(screen), list_(list) {
  while (static_cast<std::size_t>(count_) < list.entries.size() &&
         !list.entries[static_cast<std::size_t>(count_)].empty()) {
    ++count_;
  }
  height_ = std::max(list.bottom - list.top + 1, 1);
  current_ = std::clamp(list.first_entry - 1, 0, std::max(count_ - 1, 0));
  // The row may not exceed current_, or the window would begin before entry 0.
  row_ = std::clamp(list.first_row, 0, std::min(height_ - 1, current_));
}

void PickListRun::draw() const {
  const int width = list_.right - list_.left + 1;
  const int first = current_ - row_;
  for (int r = 0; r < height_; ++r) {
    const int item = first + r;
    std::string text = item < count_ ? list_.entries[static_cast<std::size_t>(item)] : "";
    // Pads or cuts to the window width, so that old text is overwritten; rows past the last entry
    // become blank.
    text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    const std::uint8_t attribute = item == current_                   ? screen_.enhanced()
                                   : item < count_ && !can_pick(item) ? screen_.colours().unselected
                                                                      : screen_.standard();
    screen_.say_in(list_.top + r, list_.left, text, attribute);
  }
  // say_in() leaves the cursor after its text, so it is put on the highlight last.
  screen_.move_to(list_.top + row_, list_.left);
}

// Moves the highlight to `item`, keeping the window row where the window allows.
void PickListRun::go_to(int item) {
  item = std::clamp(item, 0, count_ - 1);
  // With 5 rows, going from element 3 in row 3 to element 7 gives row 7, cut to 4, so the window
  // then starts at element 3.
  row_ = std::clamp(row_ + (item - current_), 0, std::min(height_ - 1, item));
  current_ = item;
}

// The nearest entry that can be picked from `item` on in `direction`, else the other way;
// nullopt when no entry can be picked.
std::optional<int> PickListRun::pickable_near(int item, int direction) const {
  item = std::clamp(item, 0, count_ - 1);
  for (int i = item; i >= 0 && i < count_; i += direction) {
    if (can_pick(i)) return i;
  }
  // Coming back from the edge ends at the current entry at the latest, so a step with nothing
  // beyond it leaves the highlight where it was.
  for (int i = item; i >= 0 && i < count_; i -= direction) {
    if (can_pick(i)) return i;
  }
  return std::nullopt;
}

void PickListRun::step_to(int item, int direction) {
  if (const auto target = pickable_near(item, direction)) go_to(*target);
}

int PickListRun::move_key(int code) {
  const int before = current_;
  // An unchanged element after a step means the edge was hit, also when only unpickable entries
  // lie beyond. Home and End report Idle even then.
  const auto moved_or = [&](int mode) { return current_ != before ? pick_mode::Idle : mode; };
  switch (code) {
    case key::Up:
      step_to(current_ - 1, -1);
      return moved_or(pick_mode::PastTop);
    case key::Down:
      step_to(current_ + 1, 1);
      return moved_or(pick_mode::PastBottom);
    case key::PgUp:
      step_to(current_ - height_, -1);
      return moved_or(pick_mode::PastTop);
    case key::PgDn:
      step_to(current_ + height_, 1);
      return moved_or(pick_mode::PastBottom);
    case key::Home:
    case key::CtrlPgUp:
      step_to(0, 1);
      row_ = std::min(row_, current_);
      return pick_mode::Idle;
    case key::End:
    case key::CtrlPgDn:
      step_to(count_ - 1, -1);
      return pick_mode::Idle;
    default:
      return -1;
  }
}

bool PickListRun::jump_to_letter(int code) {
  if (code < 32 || code > 255) return false;
  const int wanted = std::toupper(code);
  // Starts after the current entry and wraps round to it last, so repeating a letter cycles
  // through its matches.
  for (int step = 1; step <= count_; ++step) {
    const int item = (current_ + step) % count_;
    const auto& entry = list_.entries[static_cast<std::size_t>(item)];
    if (std::toupper(static_cast<unsigned char>(entry[0])) == wanted && can_pick(item)) {
      go_to(item);
      return true;
    }
  }
  return false;
}

std::optional<int> PickListRun::without_user_function(int code) {
  if (code == key::Enter && can_pick(current_)) return current_ + 1;
  if (code == key::Esc) return 0;
  jump_to_letter(code);
  return std::nullopt;
}

std::optional<int> PickListRun::reply(int mode) {
  // Enter and Esc have no meaning of their own here: they arrive as Exception and the function
  // must answer with Select or Abort.
  switch (list_.user_function(mode, current_ + 1, row_)) {
    case pick_reply::Abort:
      return 0;
    case pick_reply::Select:
      return current_ + 1;
    case pick_reply::GotoMatch:
      jump_to_letter(screen_.keys().lastkey());
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

int PickListRun::run() {
  // The empty list must be sorted out first, because pickable_near() clamps to count_ - 1.
  const auto first = count_ == 0 ? std::nullopt : pickable_near(current_, 1);
  if (!first) return 0;  // no entries, or none that can be picked
  go_to(*first);
  for (;;) {
    draw();
    const int code = screen_.keys().read_key().code;
    const int mode = move_key(code);
    std::optional<int> result;
    if (list_.user_function) {
      result = reply(mode < 0 ? pick_mode::Exception : mode);
    } else if (mode < 0) {
      result = without_user_function(code);
    }
    if (result) {
      // The key may have moved the highlight since the last draw, so the final position is shown
      // before leaving.
      draw();
      return *result;
    }
  }
}

}  // namespace

int achoice(Screen& screen, const PickList& list) {
  return PickListRun(screen, list).run();
}

}  // namespace tarnix::screen
