#pragma once
// The entry routine and the edition's identity. games() runs the start-up in its order and then
// the main menu; it ends only by throwing services::ProgramEnd.
#include <optional>
#include <string>

#include "startup/program_run.h"

namespace tarnix::startup {

// Start drive and directory remembered, the program directory made current, UPDATE, PRODNAME,
// then the opening steps of the main menu routine and its loop. `color` is the first
// command-line argument of the original program ("/M" selects the monochrome colours).
[[noreturn]] void games(ProgramRun& run, std::optional<std::string> color);

// The steps of games() before the main menu routine: public globals, STARTDRIVE, STARTDIR,
// EXEDIR, the program directory made current, UPDATE and PRODNAME.
void games_prologue(ProgramRun& run, std::optional<std::string> color);

// Sets the edition flag UPDATE (false in this edition).
void update(ProgramRun& run);

// Opens the product table in the current work area as DBUTIL, sets DATABASE and TITLE.
void prodname(ProgramRun& run);

}  // namespace tarnix::startup
