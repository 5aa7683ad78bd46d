#pragma once
// The directory and program maintenance menu: rebuild the indexes, list the installed products,
// remove them, or remove them together with the program's own files.

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

// Runs the menu until the user leaves it. Option 4 ends the program: after deleting the
// program's files it throws the ProgramEnd of services/error_handlers.h.
void gmaint(startup::ProgramRun& run);

}  // namespace tarnix::maintenance
