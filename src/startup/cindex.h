#pragma once
// Builds the six standard index files of the product table in the current work area, with
// the progress line "Indexing by: type, name, ..." on row 5 of a cleared screen, then leaves
// the table ordered by NAME on its first record.
#include "startup/program_run.h"

namespace tarnix::startup {

void cindex(ProgramRun& run);

}  // namespace tarnix::startup
