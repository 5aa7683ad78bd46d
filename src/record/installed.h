#pragma once
// Where a product lives once installed and whether it counts as installed (shared with the
// operations), and the library file name of the record on the screen.
#include <string>

#include "operations/installed.h"

namespace tarnix::record {

using operations::install_directory;
using operations::installed;
using operations::InSubdirectory;
using operations::is_link;
using operations::program_directory;

// CATNAME of the current record without trailing blanks.
std::string current_fn(const startup::ProgramRun& run);

}  // namespace tarnix::record
