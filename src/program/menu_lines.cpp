/*
 * Draws a menu screen from a table of lines and maps the typed answer back to one of them,
 * comparing first characters exactly, case included.
 */
#include "program/menu_lines.h"

#include "platform/screen/screen.h"
#include "program/title_box.h"

namespace tarnix::menu {

void draw_menu_frame(startup::ProgramRun& run, std::initializer_list<std::string_view> titles) {
  screen::Screen& screen = run.screen;
  screen.clear();
  screen.box(0, 0, 24, 79, screen::double_frame);
  // Two titles give a box over rows 0 to 3, with the texts on rows 1 and 2.
  titlebox(screen, static_cast<int>(titles.size()));
  run.colour("HI");
  int row = 1;
  for (const std::string_view title : titles) screen.say(row++, center(title), title);
  run.colour("NORM");
}

void draw_menu_lines(screen::Screen& screen, std::span<const MenuLine> lines) {
  for (const MenuLine& line : lines) screen.say(line.row, menu_column, line.text);
}

std::string menu_keys(std::span<const MenuLine> lines) {
  std::string keys;
  // Each text must be non-empty, because front() on an empty view is undefined.
  for (const MenuLine& line : lines) keys += line.text.front();
  return keys;
}

// The result points into the caller's table; of two lines with the same key the first wins.
const MenuLine* chosen_line(std::span<const MenuLine> lines, std::string_view choice) {
  if (choice.empty()) return nullptr;
  for (const MenuLine& line : lines) {
    if (line.text.front() == choice.front()) return &line;
  }
  return nullptr;
}

}  // namespace tarnix::menu
