/*
 * Writes a shell script that records what it was started with, makes it executable and returns
 * settings that name it as the emulator program.
 */
#include "testkit/fake_emulator.h"

#include <fstream>

namespace tarnix::testkit {

host::EmulatorSettings fake_emulator(const std::filesystem::path& dir) {
  const auto script = dir / "fake-emulator";
  // The second argument must be the configuration file, with the batch file in y/ beside it.
  std::ofstream(script) << "#!/bin/sh\n"
                           "printf '%s\\n' \"$@\" > EMU.ARG\n"
                           "cp \"$2\" EMU.CFG\n"
                           "cp \"$(dirname \"$2\")/y/TARNIX.BAT\" EMU.BAT\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  host::EmulatorSettings settings;
  settings.program = {script.string()};
  settings.headless = true;
  settings.timeout_seconds = 30;
  return settings;
}

}  // namespace tarnix::testkit
