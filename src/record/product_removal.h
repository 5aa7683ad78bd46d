#pragma once
// The answer file of the screens' removals: they leave Y.$$$ ("y", carriage return) in the
// program directory before a product's files go, as the program always has.
namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Writes Y.$$$ in the current directory, which must be the program directory. A file that
// cannot be written goes to the open-error handler.
void write_removal_answers(startup::ProgramRun& run);

}  // namespace tarnix::record
