#pragma once
// The console listing of the installed products (every subdirectory of the program directory).

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

// Lists the subdirectories ten columns each, eight to a line, and waits for a key.
void glist(startup::ProgramRun& run);

}  // namespace tarnix::maintenance
