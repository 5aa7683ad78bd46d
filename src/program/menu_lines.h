#pragma once
// The menus as tables: each line has its row, its text (the key that chooses it first) and what
// choosing it does. Drawing, the keys a selection field accepts and the dispatch all come from
// the one table.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "program/program_run.h"

namespace tarnix::menu {

struct MenuLine {
  int row;
  std::string_view text;                           // shown from menu_column
  void (*action)(startup::ProgramRun&) = nullptr;  // none: the line that leaves the menu
};

inline constexpr int menu_column = 11;

// Clears the screen, draws the double frame and a title box of one line per title, each centred
// in the HI colour, and leaves the NORM colour set.
void draw_menu_frame(startup::ProgramRun& run, std::initializer_list<std::string_view> titles);
// Writes each line at (row, menu_column) in the current colour.
void draw_menu_lines(screen::Screen& screen, std::span<const MenuLine> lines);
// The keys of the lines in their order ("1234R").
std::string menu_keys(std::span<const MenuLine> lines);
// The line chosen by `choice` (its first character against each line's key), or nullptr.
const MenuLine* chosen_line(std::span<const MenuLine> lines, std::string_view choice);

}  // namespace tarnix::menu
