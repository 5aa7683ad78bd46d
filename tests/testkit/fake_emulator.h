#pragma once
// A stand-in for the DOS emulator: a script that keeps, in the directory it is started in (the
// product's subdirectory), the arguments it got (EMU.ARG), the configuration file (EMU.CFG) and
// the generated batch file (EMU.BAT).
#include <filesystem>

#include "host/emulator.h"

namespace tarnix::testkit {

// Writes the script as `dir`/fake-emulator and answers settings that run it headless.
host::EmulatorSettings fake_emulator(const std::filesystem::path& dir);

}  // namespace tarnix::testkit
