#pragma once
// The opening steps of the main menu routine: settings restored, hardware probed, colours
// chosen, indexes built when "name.ntx" is missing, DBTYPES opened, index NAME on top.
#include "program/program_run.h"

namespace tarnix::startup {

void game_opening(ProgramRun& run);

// Picks the colour set into NORM, HI and REVERSE: the colour set on a colour display unless
// COLOR begins with "/M", otherwise the monochrome set.
void choose_colours(ProgramRun& run, bool colour_display);

}  // namespace tarnix::startup
