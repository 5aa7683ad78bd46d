#pragma once
// Every object of a program run that nobody watches, for the scripting commands: the screen is
// drawn into memory only, no key can be read, and the run-time error handlers end at once with
// their message instead of asking whether to try again.
#include <filesystem>

#include "host/drive_map.h"
#include "host/process_environment.h"
#include "platform/screen/unseen_backend.h"
#include "startup/program_parts.h"

namespace tarnix::startup {

class UnattendedProgram {
 public:
  UnattendedProgram(const host::ProcessEnvironment& environment, const std::filesystem::path& home,
                    host::DriveMap drives)
      : parts_(environment, home, backend_, std::move(drives)) {
    parts_.run.unattended = true;
  }
  UnattendedProgram(const UnattendedProgram&) = delete;
  UnattendedProgram& operator=(const UnattendedProgram&) = delete;

  ProgramRun& run() { return parts_.run; }

 private:
  screen::UnseenBackend backend_;
  ProgramParts parts_;
};

}  // namespace tarnix::startup
