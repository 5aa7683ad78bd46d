#pragma once
// The main menu routine: its opening steps, then the menu loop until the leave path ends the
// program (services::ProgramEnd).
#include <optional>
#include <string>

#include "program/program_run.h"

namespace tarnix::menu {

// The entry routine: start-up (startup::games_prologue), then game(). `color` is the first
// command-line argument. Ends only by throwing services::ProgramEnd.
[[noreturn]] void games(startup::ProgramRun& run, std::optional<std::string> color);

[[noreturn]] void game(startup::ProgramRun& run);

// The menu loop alone (the opening steps already done).
[[noreturn]] void menu_loop(startup::ProgramRun& run);

// One pass: draws the menu, reads the selection and runs its action. Returns after the action;
// the leave path throws services::ProgramEnd.
void menu_pass(startup::ProgramRun& run);

// Writes "Enter selection:" and reads CHOICE (picture "!", only the listed keys, and
// character 200 when UPDATE is false). Returns CHOICE; the caller reads the last key.
std::string read_selection(startup::ProgramRun& run);

// Draws the frame, title box, title lines and menu entries.
void draw_main_menu(startup::ProgramRun& run);

// Clears the screen, restores the start drive and directory, colour "w/n", clears, ends.
[[noreturn]] void leave(startup::ProgramRun& run);

}  // namespace tarnix::menu
