#pragma once
// What the copier's form needs to know about a target drive letter, found through the real
// drive map: its kind and medium, whether writing diskettes there would destroy the system or
// a source (host paths resolved, ancestors included), and whether it can ever take diskettes
// of the chosen format.
#include "host/diskette_format.h"
#include "maintenance/copier_choices.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

// The program directory is the current directory (start-up made it so); the library is
// DEFZIPDRIV + DEFZIPDIR.
DriveFacts probe_target_drive(startup::ProgramRun& run, char letter, host::DisketteFormat chosen);

}  // namespace tarnix::maintenance
