#pragma once
// The keys of the list view in one table: what each key does and how the key line names it.
// A key that a later screen adds is one more row here.
#include <span>
#include <string>
#include <string_view>

#include "browse/search_worker.h"

namespace tarnix::browse {

enum class ListCommand {
  Resize,
  LeaveOrClear,  // Esc: clears the query line, or leaves when it is empty
  OpenRecord,
  Up,
  Down,
  PageUp,
  PageDown,
  First,
  Last,
  WheelUp,
  WheelDown,
  Click,
  Favourite,
  TextFiles,
  RecallQuery,
  Sort,
  OnlyInstalled,
  OnlyFavourites,
  EditProduct,
  AddProduct,
  DiscardOrRecall,
};

struct ListKey {
  int code = 0;  // the key's inkey code (screen::key)
  ListCommand command = ListCommand::Resize;
  SortBy sort = SortBy::Relevance;  // the column of ListCommand::Sort
  // The key line's words for the key, in full and short; rows without them are not shown
  // (keys that the line names with another row, such as the other sort keys).
  std::string_view hint{};
  std::string_view brief{};
  // When the line is too short for every hint, those of the lowest rank go first.
  int rank = 0;
};

std::span<const ListKey> list_keys();
// The row of `code`, or nullptr for a key that edits the query line.
const ListKey* find_list_key(int code);
// The hints of the table in order, two blanks apart, in at most `room` columns: all in full
// where they fit, else the short forms, leaving out those of the lowest rank until they fit.
std::string key_line(int room);

}  // namespace tarnix::browse
