#pragma once
// Removal of the installed products: after one question, every subdirectory of the program
// directory whose name is exactly a product's library file name is emptied and removed.

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

// Asks first; answering anything but Y changes nothing. Leaves LIBNAME in control of the
// product table.
void gremove(startup::ProgramRun& run);

}  // namespace tarnix::maintenance
