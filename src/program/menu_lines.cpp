#include "program/menu_lines.h"

#include "platform/screen/screen.h"

namespace tarnix::menu {

void draw_menu_lines(screen::Screen& screen, std::span<const MenuLine> lines) {
  for (const MenuLine& line : lines) screen.say(line.row, menu_column, line.text);
}

std::string menu_keys(std::span<const MenuLine> lines) {
  std::string keys;
  for (const MenuLine& line : lines) keys += line.text.front();
  return keys;
}

const MenuLine* chosen_line(std::span<const MenuLine> lines, std::string_view choice) {
  if (choice.empty()) return nullptr;
  for (const MenuLine& line : lines) {
    if (line.text.front() == choice.front()) return &line;
  }
  return nullptr;
}

}  // namespace tarnix::menu
