/*
 * Finds product records by name, vendor, file name, type, date or free text and passes control to
 * gameedit to show them. The indexed look-ups put their index in control, take the search value
 * through FINDNAME and seek it; the free-text search sets a filter instead. Esc at the entry
 * leaves before any search. The look-ups share the engine's state (selected table, controlling
 * index, softseek, filter), so what one of them leaves behind affects the next.
 */
#include "menu/lookups.h"

#include <string>

#include "menu/type_picker.h"
#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/menu_input.h"
#include "record/product_screen.h"
#include "services/error_handlers.h"

namespace tarnix::menu {
namespace {

constexpr int prompt_row = 21;
constexpr int hint_row = 22;
constexpr int hint_column = 5;
constexpr int text_lookup_width = 10;
constexpr int free_text_width = 15;
// How far before today the date offered by the date look-ups lies: on 30 June of a common year,
// 180 days back is 1 January.
constexpr int days_back = 180;
constexpr const char* not_found = "Not found; Strike any key to continue...";
// The $ operator tests whether the left text occurs anywhere in the right one. Only the record's
// side is converted to capitals here, so TEXT must already hold capitals.
constexpr const char* free_text_filter =
    "text$uppe(name+vendor+phones+catname+address1+address2+address3+price+type+descriptio+"
    "advert)";

struct TextLookup {
  std::string_view index;
  std::string_view prompt;
  std::string_view hint;
};

// Looks at the last key read, so it has to be asked right after the entry, before anything else
// waits for a key.
bool read_ended_with_esc(startup::ProgramRun& run) {
  return run.screen.keys().lastkey() == screen::key::Esc;
}

// Writes a prompt at (row, column) and reads `variable` in a field one column after it.
void prompt_and_read(startup::ProgramRun& run, int row, int column, std::string_view prompt,
                     std::string_view variable, std::string_view hint) {
  run.screen.say(row, column, std::string(prompt));
  screen::Form form(run.screen, run.engine);
  form.get(row, column + static_cast<int>(prompt.size()) + 1, std::string(variable));
  // Written before read(), which runs the entry, so that the hint is in view while the user types.
  if (!hint.empty()) run.screen.say(hint_row, hint_column, std::string(hint));
  form.read();
}

void wait_not_found(startup::ProgramRun& run, int row) {
  run.screen.say(row, 5, not_found);
  startup::wait_for_key(run);
}

// Seeks FINDNAME (trailing blanks off, upper case) in the controlling index; "Not found" or the
// record screen.
void seek_findname(startup::ProgramRun& run) {
  const std::string key = text::upper(text::trim_right(run.text("FINDNAME")));
  services::attempt(run, [&] { run.engine.seek(table::Value::text(key)); });
  // Taking end of file as "no match" relies on softseek being off; with it on, a failed seek would
  // stop at the next higher key and show the wrong record. That is why date_lookup turns it off
  // again.
  if (run.engine.eof()) return wait_not_found(run, 23);
  record::gameedit(run);
}

void text_lookup(startup::ProgramRun& run, const TextLookup& lookup) {
  open_index(run, lookup.index);
  run.set_text("FINDNAME", std::string(text_lookup_width, ' '));
  prompt_and_read(run, prompt_row, 2, lookup.prompt, "FINDNAME", lookup.hint);
  if (read_ended_with_esc(run)) return;
  seek_findname(run);
}

void date_lookup(startup::ProgramRun& run, std::string_view index) {
  open_index(run, index);
  const table::Date offered{table::today().day - days_back};
  run.engine.vars().set("FINDNAME", table::Value::date(offered));
  prompt_and_read(run, prompt_row, 2, "Enter date to start search: ", "FINDNAME",
                  "(Leave blank to start from most recent)");
  if (read_ended_with_esc(run)) return;
  const auto typed = run.engine.vars().get("FINDNAME");
  const table::Date date = typed ? typed->as_date() : table::Date{};
  // A complete date takes eight characters (MM/DD/YY), so anything shorter after trimming counts
  // as left blank. The search then starts at the last record of the date index, the most recent
  // one.
  if (text::trim_right(table::format_mmddyy(date)).size() < 8) {
    run.engine.go_bottom();
  } else {
    // With softseek on, a date that no record has leads to the next later one: if records exist
    // for the 3rd and the 9th, typing the 5th finds the 9th.
    run.engine.set_softseek(true);
    services::attempt(run, [&] { run.engine.seek(table::Value::date(date)); });
  }
  record::gameedit(run);
  run.engine.set_softseek(false);
}

}  // namespace

void open_index(startup::ProgramRun& run, std::string_view index_file) {
  services::attempt(run, [&] {
    run.engine.set_index(std::string(index_file));
    run.engine.go_top();
  });
}

void name_lookup(startup::ProgramRun& run) {
  text_lookup(run, {"NAME", "Enter first few letters of the program's name: ",
                    "(Leave blank to browse programs starting from first)"});
}

void vendor_lookup(startup::ProgramRun& run) {
  text_lookup(run, {"VENDOR", "Enter first few letters of vendor's name: ",
                    "(Leave blank to browse starting from first vendor)"});
}

void file_name_lookup(startup::ProgramRun& run) {
  text_lookup(run, {"LIBNAME", "Enter first few letters of program's file name: ",
                    "(Leave blank to browse starting with first file)"});
}

void type_lookup(startup::ProgramRun& run) {
  std::string picked(text_lookup_width, ' ');
  int item = 1;
  run.set_number("ITEM", item);
  pickit(run, picked, item);
  // seek_findname takes its key from FINDNAME, so the picked type has to be stored there first.
  run.set_text("FINDNAME", picked);
  run.set_number("ITEM", item);
  // The picker leaves DBTYPES selected; the product table comes back on Esc too, so that the
  // next look-up opens its index on the product table.
  run.engine.select(1);
  if (read_ended_with_esc(run)) return;
  // Opened only after the choice, unlike in text_lookup, because the picker works with another
  // table in between.
  open_index(run, "TYPE");
  seek_findname(run);
}

void release_date_lookup(startup::ProgramRun& run) {
  date_lookup(run, "RELDATE");
}

void change_date_lookup(startup::ProgramRun& run) {
  date_lookup(run, "ADDDATE");
}

void free_text_search(startup::ProgramRun& run) {
  services::attempt(run, [&] { run.engine.set_index(""); });
  run.set_text("TEXT", std::string(free_text_width, ' '));
  prompt_and_read(run, prompt_row, 5, "Enter text to search for:", "TEXT", "");
  if (read_ended_with_esc(run)) return;
  // The trim matters as much as the capitals: "chess" padded to fifteen characters would match
  // only where the same blanks follow the word.
  run.set_text("TEXT", text::upper(text::trim_right(run.text("TEXT"))));
  services::attempt(run, [&] { run.engine.set_filter(free_text_filter); });
  // Has to come after the filter is set: it moves to the first record that passes, and end of file
  // then means that none does.
  services::attempt(run, [&] { run.engine.go_top(); });
  if (run.engine.eof()) {
    wait_not_found(run, 22);
  } else {
    record::gameedit(run);
  }
  run.engine.set_filter("");
}

}  // namespace tarnix::menu
