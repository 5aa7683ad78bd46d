/*
 * Writes the marks of an edition's store out as JSON text and merges such text back in. Both
 * directions find the store through the product table of the running program and work on the map
 * of states that read_mark_states returns. Import parses the whole file before it looks for the
 * store, so a file that is refused neither creates a store nor changes one. After that it merges
 * in memory and writes the result back only if some mark was taken.
 */
#include "marks/mark_exchange.h"

#include <cstdio>
#include <set>

#include "host/process_environment.h"
#include "marks/mark_store.h"
#include "marks/store_files.h"
#include "operations/operation.h"
#include "platform/json_cursor.h"
#include "platform/table/engine.h"
#include "query/catalog.h"

namespace tarnix::marks {
namespace {

// A reader of the file's own shape; members it does not know are skipped whatever they hold.
class Reader : public json::Cursor {
 public:
  using Cursor::Cursor;

  // Repeated "marks" members add to the same map, and a text without one, such as {}, is accepted
  // as holding no marks.
  bool read(MarkStates& states) {
    return object([&](const std::string& key) {
             return key == "marks" ? marks(states) : skip_value(0);
           }) &&
           at_end();
  }

 private:
  // `member` is called after the colon and must consume the value itself; returning false gives up
  // the whole parse. After a comma another key is required.
  template <typename Member>
  bool object(Member&& member) {
    if (!expect('{')) return false;
    if (peek_is('}')) return ++at_, true;
    do {
      std::string key;
      if (!string(key) || !expect(':') || !member(key)) return false;
    } while (expect(','));
    return expect('}');
  }

  // One bad entry refuses the whole text instead of being skipped. When a file name occurs twice,
  // the later entry replaces the earlier.
  bool marks(MarkStates& states) {
    if (!expect('[')) return false;
    if (peek_is(']')) return ++at_, true;
    do {
      std::string file;
      MarkState state;
      bool saw_favourite = false, saw_changed = false;
      const bool read = object([&](const std::string& key) {
        if (key == "file") return string(file);
        // The flags tell a missing member from one that holds false or 0, the values a fresh
        // MarkState already has.
        if (key == "favourite") return saw_favourite = true, boolean(state.favourite);
        if (key == "changed") return saw_changed = true, number(state.changed);
        return skip_value(0);
      });
      // A missing "file" leaves the name empty, which plain_name refuses.
      if (!read || !saw_favourite || !saw_changed || !plain_name(file)) return false;
      states[file] = state;
    } while (expect(','));
    return expect(']');
  }

  // A library file name as the stores keep them: no control bytes, no tab, not too long.
  static bool plain_name(const std::string& name) {
    // A tab or line break in a name would split its line in the store's files. The cast below
    // matters where char is signed: bytes from 0x80 up would otherwise be negative and count as
    // control bytes.
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name)
      if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
  }

  // Only the start of the text is compared, so for "trueX" the X is left for the caller, which
  // finds neither a comma nor a closing brace.
  bool boolean(bool& out) {
    blanks();
    for (const auto& [word, value] : {std::pair{"true", true}, {"false", false}}) {
      if (text_.substr(at_).starts_with(word))
        return at_ += std::string_view(word).size(), out = value, true;
    }
    return false;
  }

  // At most 15 digits are taken, so stoll cannot overflow; a sixteenth digit refuses the number.
  // Signs are refused as well.
  bool number(std::int64_t& out) {
    blanks();
    const std::size_t start = at_;
    while (at_ < text_.size() && at_ - start < 15 && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == start || (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'))
      return false;
    out = std::stoll(std::string(text_.substr(start, at_ - start)));
    return true;
  }
};

struct EditionStore {
  MarkStore store;
  std::set<std::string> names;
};

// Picking the store can create its folder and carry earlier marks over, so an export may write to
// the data directory too.
EditionStore edition_store(startup::ProgramRun& run) {
  const table::ResolvedFile dbf = run.engine.resolve(run.text("DATABASE"), ".DBF");
  const table::ResolvedFile dbt = run.engine.resolve(run.text("DATABASE"), ".DBT");
  const query::Catalog catalog(
      table::TableFiles{dbf.host_path, dbf.shown_path, dbt.host_path, dbt.shown_path});
  const std::vector<std::string> names = library_names(catalog);
  return {pick_mark_store(run.environment.user_data_folder(), dbf.host_path, names),
          {names.begin(), names.end()}};
}

}  // namespace

// The map is ordered by name, so equal states give equal text. With no marks the array closes on
// the same line, as "marks": []}.
std::string marks_json(const MarkStates& states,
                       const std::function<bool(const std::string&)>& gone) {
  std::string out = "{\"format\": 1, \"marks\": [";
  bool first = true;
  for (const auto& [file, state] : states) {
    out += first ? "\n  {\"file\": " : ",\n  {\"file\": ";
    first = false;
    json::put_string(out, file);
    out += std::string(", \"favourite\": ") + (state.favourite ? "true" : "false") +
           ", \"changed\": " + std::to_string(state.changed);
    if (gone(file)) out += ", \"gone\": true";
    out += '}';
  }
  return out + (first ? "]}\n" : "\n]}\n");
}

std::optional<MarkStates> parse_marks_json(std::string_view text) {
  MarkStates states;
  if (!Reader(text).read(states)) return std::nullopt;
  return states;
}

// Adds to both counters without resetting them. A mark taken back competes by time like a set one:
// an incoming false at 1767500000 replaces a true at 1767400000, while the reverse is counted in
// `kept`.
void merge_marks(MarkStates& states, const MarkStates& incoming, std::size_t& taken,
                 std::size_t& kept) {
  for (const auto& [file, state] : incoming) {
    const auto here = states.find(file);
    if (here != states.end() && here->second.changed >= state.changed) {
      ++kept;
      continue;
    }
    states[file] = state;
    ++taken;
  }
}

MarksOutcome export_marks(startup::ProgramRun& run) {
  operations::announce(run, "marks export");
  MarksOutcome outcome;
  const EditionStore edition = edition_store(run);
  outcome.notice = edition.store.notice;
  if (edition.store.folder.empty()) return outcome.failure = MarksFailure::no_store, outcome;
  // Marks of products the edition lacks are exported too, flagged by this test against its library
  // file names.
  outcome.json = marks_json(read_mark_states(edition.store.folder),
                            [&](const std::string& file) { return !edition.names.contains(file); });
  return outcome;
}

MarksOutcome import_marks(startup::ProgramRun& run, const std::string& host_path) {
  operations::announce(run, "marks import");
  MarksOutcome outcome;
  std::string text;
  if (const std::string why = read_store_text(host_path, text); !why.empty()) {
    outcome.cause = host_path + " is " + why;
    return outcome.failure = MarksFailure::unreadable, outcome;
  }
  const auto incoming = parse_marks_json(text);
  if (!incoming) {
    outcome.cause = host_path + " is not a file of marks";
    return outcome.failure = MarksFailure::unreadable, outcome;
  }
  const EditionStore edition = edition_store(run);
  outcome.notice = edition.store.notice;
  if (edition.store.folder.empty()) return outcome.failure = MarksFailure::no_store, outcome;
  MarkStates states = read_mark_states(edition.store.folder);
  merge_marks(states, *incoming, outcome.taken, outcome.kept);
  // Importing a file again after it was saved finds only ties, so nothing is taken and this write
  // is skipped.
  if (outcome.taken > 0 && !write_mark_states(edition.store.folder, states)) {
    outcome.cause = "cannot write " + edition.store.folder.string();
    outcome.failure = MarksFailure::not_saved;
  }
  return outcome;
}

}  // namespace tarnix::marks
