#pragma once
// The type picker over DBTYPES and the type browse of the product table.
#include <string>

#include "program/program_run.h"

namespace tarnix::menu {

// Shows the type codes with their descriptions; `picked_type` receives the chosen TYPE (with
// its trailing blanks) or "" on Esc; `item` the highlighted element. Leaves DBTYPES selected.
void pickit(startup::ProgramRun& run, std::string& picked_type, int& item);

// The five 50-character lines the picker shows for a 250-character type description.
std::string description_line(const std::string& definition, int line);

// The browse grid of the selected table in its current order (columns type, name, reldate,
// filesize); leaves the pointer on the highlighted row. The caller reads the last key.
void browse(startup::ProgramRun& run);

// Main menu entry 7: index TYPE, browse, the record screen on Enter, back to the grid.
void type_browse(startup::ProgramRun& run);

}  // namespace tarnix::menu
