#pragma once
// The user's marks of an edition in and out as JSON (tarnix marks export / import):
//
//   {"format": 1, "marks": [
//     {"file": "ZEBRA", "favourite": true, "changed": 1767500000},
//     {"file": "APPLE", "favourite": false, "changed": 1767400000, "gone": true}]}
//
// "file" is the product's library file name, "changed" when the mark was last set or taken
// back (seconds since 1970), "gone" that the edition no longer has the product (written, not
// read). Names are code page 437 bytes, each byte outside printable ASCII as \u00XX. An
// import merges: for each product the mark changed last wins; other members are passed over.
// The file layout: docs/formats/marks.md.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "marks/mark_times.h"
#include "program/program_run.h"

namespace tarnix::marks {

enum class MarksFailure {
  no_store,    // no data folder (HOME unset) or no product table
  unreadable,  // the file to import is missing, not a plain file, too large or not of ours
  not_saved,   // the store could not be written
};

struct MarksOutcome {
  std::optional<MarksFailure> failure;
  std::string cause;      // the file's name and what is wrong, for unreadable and not_saved
  std::string json;       // export: the text
  std::string notice;     // what the store carried over or set aside, or ""
  std::size_t taken = 0;  // import: marks taken from the file
  std::size_t kept = 0;   // import: marks of the file older than this store's
  bool ok() const { return !failure; }
};

MarksOutcome export_marks(startup::ProgramRun& run);
MarksOutcome import_marks(startup::ProgramRun& run, const std::string& host_path);

// The text for `states`, `gone` telling which products the edition lacks.
std::string marks_json(const MarkStates& states,
                       const std::function<bool(const std::string&)>& gone);
// The marks of a text of that shape; nullopt when it is not one.
std::optional<MarkStates> parse_marks_json(std::string_view text);
// `incoming` merged into `states`, the later change winning (a tie keeps this store's).
void merge_marks(MarkStates& states, const MarkStates& incoming, std::size_t& taken,
                 std::size_t& kept);

}  // namespace tarnix::marks
