/*
 * Shows the type codes in a list with the description of the highlighted one beside it, and hands
 * back the code picked. pickit() first loads the codes and descriptions into memory, then runs
 * achoice(), which calls Picker::rules() with the highlighted element. That function draws the
 * description and decides on the last key whether the list goes on. Results reach the caller
 * through the references picked_type and item.
 */
#include "menu/type_picker.h"

#include <vector>

#include "platform/screen/keys.h"
#include "platform/screen/pick_list.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "services/error_handlers.h"

namespace tarnix::menu {
namespace {

// The picker's own colours, the same in both colour sets.
constexpr const char* heading_colour = "n/w";
constexpr const char* borders_colour = "w/b";
constexpr const char* instruct_colour = "+GR/B";

constexpr std::size_t definition_width = 250;
constexpr std::size_t line_width = 50;
// Loading stops after this many records; later ones do not appear in the list.
constexpr std::size_t most_types = 999;
constexpr int description_column = 28;

// Parallel lists: the same index in both belongs to one DBTYPES record, so they must grow
// together.
struct TypeRows {
  std::vector<std::string> types;
  std::vector<std::string> definitions;
};

TypeRows load_types(startup::ProgramRun& run) {
  TypeRows rows;
  services::attempt(run, [&] { run.engine.select("DBTYPES"); });
  run.engine.go_top();
  while (!run.engine.eof() && rows.types.size() < most_types) {
    rows.types.push_back(run.engine.field("TYPE").as_text());
    rows.definitions.push_back(run.engine.field("DEFINITION").as_text());
    run.engine.skip(1);
  }
  return rows;
}

void draw_picker(startup::ProgramRun& run) {
  auto& screen = run.screen;
  screen.clear();
  screen.set_colour(heading_colour);
  screen.say(0, 1, "      File Types       ");
  screen.say(0, 26, "                 Type Description                    ");
  screen.set_colour(borders_colour);
  screen.box(1, 1, 24, 23, screen::double_frame);
  screen.box(1, 26, 7, 79, screen::single_frame);
  screen.set_colour(instruct_colour);
  screen.say(8, description_column, "Use arrow keys to highlight the type you");
  screen.say(9, description_column, "want. Press <Enter> to select, <Esc> to");
  screen.say(10, description_column, "quit without selecting a type.");
  screen.set_colour(borders_colour);
}

// The picker's working state, which the user function reads and writes.
struct Picker {
  startup::ProgramRun& run;
  const TypeRows& rows;
  std::string& picked_type;
  int& item;
  int relative;

  // `element` counts from 1 and must name an existing entry: element 1 reads index 0. The position
  // and element are stored before the keys are tested, so `item` is up to date after Esc too.
  int rules(int element, int position) {
    relative = position;
    item = element;
    const std::string& definition = rows.definitions[static_cast<std::size_t>(element - 1)];
    for (int line = 0; line < 5; ++line) {
      run.screen.say(2 + line, description_column, description_line(definition, line));
    }
    const int last = run.screen.keys().lastkey();
    if (last == screen::key::Esc) {
      picked_type.clear();
      return screen::pick_reply::Abort;
    }
    if (last == screen::key::Enter) {
      picked_type = rows.types[static_cast<std::size_t>(element - 1)];
      return screen::pick_reply::Abort;
    }
    return screen::pick_reply::Continue;
  }
};

}  // namespace

std::string description_line(const std::string& definition, int line) {
  std::string text = definition;
  text.resize(definition_width, ' ');
  std::string shown;
  for (int n = 0; n <= line; ++n) {
    std::size_t cut = line_width;
    // Back up to the last blank within the first 50 characters; a stretch without one is cut
    // hard at 50.
    while (cut > 0 && (cut > text.size() || text[cut - 1] != ' ')) --cut;
    if (cut == 0) cut = std::min(line_width, text.size());
    shown = text.substr(0, cut);
    text.erase(0, cut);
  }
  shown.resize(line_width, ' ');
  return shown;
}

void pickit(startup::ProgramRun& run, std::string& picked_type, int& item) {
  services::ProcedureScope scope(run, "PICKIT");
  const TypeRows rows = load_types(run);
  draw_picker(run);
  if (rows.types.empty()) {
    // Nothing to pick: leave as Esc does.
    picked_type.clear();
    run.screen.keys().set_lastkey(screen::key::Esc);
    return;
  }
  // `item` goes in twice: by reference as the element to report, and by value as the starting row.
  // An item of 3 thus opens the list with first_entry 3 and first_row 3.
  Picker picker{run, rows, picked_type, item, item};
  int choice = item;
  run.screen.keys().clear_typeahead();
  // Queued after the clearing, which would otherwise drop them.
  run.screen.keys().push(screen::named_key(screen::NamedKey::Down));
  run.screen.keys().push(screen::named_key(screen::NamedKey::Up));
  do {
    screen::PickList list;
    list.top = 2, list.left = 2, list.bottom = 23, list.right = 22;
    list.entries = rows.types;
    list.user_function = [&](int, int element, int row) { return picker.rules(element, row); };
    list.first_entry = choice;
    list.first_row = picker.relative;
    // A non-zero result reopens the list on that entry, at the row rules() last recorded; 0 ends
    // the loop.
    choice = screen::achoice(run.screen, list);
  } while (choice != 0);
}

}  // namespace tarnix::menu
