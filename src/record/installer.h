#pragma once
// The product installer: unpacks the current product's library ZIP file into its own
// subdirectory of the program directory, asking for the library location when needed.
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Installs the current record's product. `fn` is its library file name (CATNAME without
// trailing blanks). Reads and updates DEFLIBLOC (saved to DEFAULTS.MEM). The current
// directory is the program directory on entry and again on return, whatever the outcome;
// the outcome shows through the installed test. Expects a cleared screen.
void ginstall(startup::ProgramRun& run, std::string_view fn);

}  // namespace tarnix::record
