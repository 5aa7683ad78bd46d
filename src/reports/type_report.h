#pragma once
// The files-by-type report TYPELIST.TXT: heading lines, one group per product type, one line
// per product with its wrapped description. Progress dots go to the screen, one per group.

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::reports {

// Writes TYPELIST.TXT in the current directory of the program. Leaves the TEMP index
// ("type+catname") in control of the product table.
void disklist(startup::ProgramRun& run);

}  // namespace tarnix::reports
