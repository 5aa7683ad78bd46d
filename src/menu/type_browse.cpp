/*
 * Alternates between a full-screen grid of products and the record screen until Esc. The record
 * pointer carries the choice: browse() leaves it on the highlighted row and gameedit() follows
 * from there.
 */
#include <string>

#include "menu/lookups.h"
#include "menu/type_picker.h"
#include "platform/screen/browse.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/title_box.h"
#include "record/product_screen.h"
#include "services/error_handlers.h"

namespace tarnix::menu {

void browse(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "BROWSE");
  auto& screen = run.screen;
  run.colour("NORM");
  screen.set_colour("w/b");
  screen.clear();
  const std::string title = run.text("TITLE") + run.text("CNOTICE");
  run.colour("HI");
  screen.say(0, center(title), title);
  run.colour("REVERSE");
  screen.clear_to_bottom(23, 0);
  screen.say(23, 8, "Select with arrow keys PgUp,PgDn, etc., then press <Enter> Key.");
  screen.say(24, 8, "0 file size means the product is not in your library or update.");
  run.colour("NORM");
  screen::BrowseGrid grid;
  grid.top = 1, grid.left = 0, grid.bottom = 22, grid.right = 79;
  grid.columns = {"type", "name", "reldate", "filesize"};
  grid.headings = {"Product Type", "Product Name", "Date", "Size"};
  services::attempt(run, [&] { screen::browse(screen, run.engine, grid); });
}

void type_browse(startup::ProgramRun& run) {
  services::attempt(run, [&] { run.engine.select("DBUTIL"); });
  // Opened once, before the loop: open_index() goes to the first record, so repeating it would
  // lose the user's place after each record screen.
  open_index(run, "TYPE");
  for (;;) {
    browse(run);
    // Esc and Enter are the keys that end the grid. The test comes before gameedit(), where
    // further key presses could replace the last key.
    if (run.screen.keys().lastkey() == screen::key::Esc) return;
    record::gameedit(run);
  }
}

}  // namespace tarnix::menu
