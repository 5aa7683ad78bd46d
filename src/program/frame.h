#pragma once
// The full-screen double-line frame with the two-line title box that the main menu and the
// disk-copy screen draw first.
#include "program/program_run.h"

namespace tarnix::menu {

// Clears the screen (dropping pending fields), draws the frame in the current colour and the
// title box over rows 0 to 3.
void draw_titled_frame(startup::ProgramRun& run);

}  // namespace tarnix::menu
