/*
 * Draws one framed page of publisher information and waits for a key. The texts come from the
 * publisher constants and the title from the program's TITLE variable. Each highlighted piece sets
 * the colour to HI and returns it to NORM, so the next piece starts from the normal colour.
 */
#include "reports/about_screen.h"

#include <cmath>
#include <string>

#include "operations/publisher.h"
#include "platform/screen/screen.h"
#include "program/title_box.h"
#include "reports/report_steps.h"
#include "services/error_handlers.h"

namespace tarnix::reports {
namespace {

void say_centred(screen::Screen& screen, int row, std::string_view text) {
  screen.say(row, menu::center(text), text);
}

void draw_title(startup::ProgramRun& run) {
  // A title of 10 characters gives 40 - 7 = 33; one of 11 gives 32.5, floored to 32.
  const std::string title = run.text("TITLE");
  // 40 minus half of (length + 4), the fraction of the result dropped: the column counts two
  // characters more than the blanks around the title add.
  const int col = static_cast<int>(std::floor(40.0 - static_cast<double>(title.size() + 4) / 2));
  run.colour("HI");
  run.screen.say(0, col, " " + title + " ");
  run.colour("NORM");
}

void draw_texts(screen::Screen& screen) {
  say_centred(screen, 2, operations::publisher::address);
  say_centred(screen, 3, operations::publisher::phones);
  // One row counter runs through all three blocks, so a line added to one moves those after it
  // down towards the prompt on row 23.
  int row = 4;
  for (std::string_view line : operations::publisher::dealers) say_centred(screen, row++, line);
  for (std::string_view line : operations::publisher::other_libraries) screen.say(row++, 2, line);
  ++row;
  for (std::string_view line : operations::publisher::assembly) screen.say(row++, 2, line);
}

}  // namespace

void custhelp(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "CUSTHELP");
  screen::Screen& screen = run.screen;
  screen.clear();
  run.colour("HI");
  say_centred(screen, 1, operations::publisher::banner);
  run.colour("NORM");
  screen.box(0, 0, 24, 79, screen::double_frame);
  // The title shares row 0 with the frame's top edge, so it is drawn after the box to stay
  // visible.
  draw_title(run);
  draw_texts(screen);
  run.colour("HI");
  screen.say(23, 15, "Strike any key to continue...");
  run.colour("NORM");
  wait_for_key(run);
}

}  // namespace tarnix::reports
