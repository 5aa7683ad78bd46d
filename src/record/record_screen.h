#pragma once
// One redraw of the record screen for the current record. Never clears the whole screen:
// every element has a fixed width or is blanked first, so it overwrites the previous record.
#include <string>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Draws the current record and returns FN, its library file name without trailing blanks.
// Leaves the colour at NORM and no pending fields.
std::string draw_record(startup::ProgramRun& run);

}  // namespace tarnix::record
