#pragma once
// The screen "Copy files to disks" that the main menu reaches through character 200.
#include "program/program_run.h"

namespace tarnix::menu {

void copy_files_to_disks(startup::ProgramRun& run);

}  // namespace tarnix::menu
