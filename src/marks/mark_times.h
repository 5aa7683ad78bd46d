#pragma once
// When each favourite of a store was last set or taken back, so that marks merged from another
// store (tarnix marks import) can let the newer one win. The list view keeps the favourites
// file itself; "mark-times" beside it follows it: a favourite that appeared or went since the
// last look is dated by the favourites file's time.
//
//   ZEBRA<TAB>1767500000<TAB>1     (1: a favourite, 0: taken back)
// The file layout: docs/formats/marks.md.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tarnix::marks {

struct MarkState {
  bool favourite = false;
  std::int64_t changed = 0;  // seconds since 1970
};

using MarkStates = std::map<std::string, MarkState>;  // by library file name

// The store's marks with their times, brought up to date with its favourites file (and that
// written down when something changed).
MarkStates read_mark_states(const std::filesystem::path& store);
// Both files written for `states`; false when one could not be.
bool write_mark_states(const std::filesystem::path& store, const MarkStates& states);

}  // namespace tarnix::marks
