#pragma once
// The reports and conversion menu: the report by type, the report by disk number, the
// fixed-column and delimited copies of the product table, and printing or reading README.

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::reports {

// Runs the menu until the user leaves it (Esc or R); clears the screen on the way out.
void creport(startup::ProgramRun& run);

}  // namespace tarnix::reports
