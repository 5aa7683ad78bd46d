/*
 * Turns a key code into its command and builds the key line, both out of one static table.
 * `find_list_key` scans the rows for a code, while `key_line` gathers the rows that have a hint,
 * joins them and measures the result against the room given. The table is built on first use and
 * not changed after that, so the pointers and spans handed out stay good for the rest of the run.
 */
#include "browse/list_keys.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/screen/keys.h"

namespace tarnix::browse {
namespace {

namespace key = screen::key;
using C = ListCommand;

int alt(char letter) {
  return key::alt_letter(letter);
}

// The order of the rows is the order of the hints on the key line. Among hints of equal rank it
// also settles which goes first: the later row.
const std::array<ListKey, 27>& table() {
  static const std::array<ListKey, 27> keys = {{
      {key::Enter, C::OpenRecord, {}, "Enter record", "Enter record", 9},
      {key::F2, C::Favourite, {}, "F2 favourite", "F2 fav", 8},
      {key::F3, C::TextFiles, {}, "F3 text files", "F3 texts", 8},
      {key::F4, C::EditProduct, {}, "F4 edit", "F4 edit", 7},
      {key::Ins, C::AddProduct, {}, "Ins add", "Ins add", 6},
      {key::F8, C::DiscardOrRecall, {}, "F8 discard/recall", "F8 del", 3},
      {key::F6, C::RecallQuery, {}, "F6 last queries", "F6 recall", 7},
      {alt('N'), C::Sort, SortBy::Name, "Alt+N/V/T/Y/D/R/S sort", "Alt+NVTYDRS sort", 6},
      {alt('V'), C::Sort, SortBy::Vendor},
      {alt('T'), C::Sort, SortBy::Type},
      {alt('Y'), C::Sort, SortBy::Year},
      {alt('D'), C::Sort, SortBy::Disk},
      {alt('R'), C::Sort, SortBy::RecentlyAdded},
      {alt('S'), C::Sort, SortBy::Relevance},
      {alt('I'), C::OnlyInstalled, {}, "Alt+I/F installed/favourites only", "Alt+I/F only", 4},
      {alt('F'), C::OnlyFavourites},
      {key::Esc, C::LeaveOrClear, {}, "Esc leave", "Esc leave", 2},
      {key::Up, C::Up},
      {key::Down, C::Down},
      {key::PgUp, C::PageUp},
      {key::PgDn, C::PageDown},
      {key::CtrlHome, C::First},
      {key::CtrlEnd, C::Last},
      {key::WheelUp, C::WheelUp},
      {key::WheelDown, C::WheelDown},
      {key::Click, C::Click},
      {key::Resize, C::Resize},
  }};
  return keys;
}

std::string joined(const std::vector<const ListKey*>& shown, bool brief) {
  std::string line;
  for (const ListKey* k : shown) {
    if (!line.empty()) line += "  ";
    line += brief ? k->brief : k->hint;
  }
  return line;
}

}  // namespace

std::span<const ListKey> list_keys() {
  return table();
}

const ListKey* find_list_key(int code) {
  for (const ListKey& k : table()) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

std::string key_line(int room) {
  std::vector<const ListKey*> shown;
  for (const ListKey& k : table()) {
    if (!k.hint.empty()) shown.push_back(&k);
  }
  const auto fits = [&](const std::string& line) { return static_cast<int>(line.size()) <= room; };
  if (const std::string full = joined(shown, false); fits(full)) return full;
  // For example, the short forms need 110 columns together. In a room of 65, Esc (rank 2), F8 (3),
  // Alt+I/F (4) and the sort keys (6) are dropped in turn, which leaves 59.
  for (;;) {
    std::string line = joined(shown, true);
    // The test for an empty list ends the loop even when `room` is negative, and keeps the search
    // below from running on no elements.
    if (fits(line) || shown.empty()) return line;
    // The last of the lowest rank goes first.
    const auto lowest =
        std::min_element(shown.rbegin(), shown.rend(),
                         [](const ListKey* a, const ListKey* b) { return a->rank < b->rank; });
    // `lowest` is a reverse iterator; the base of the one after it is the forward iterator to the
    // same element, which `erase` needs.
    shown.erase(std::next(lowest).base());
  }
}

}  // namespace tarnix::browse
