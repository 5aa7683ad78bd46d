#include "startup/program_parts.h"

namespace tarnix::startup {

ProgramParts::ProgramParts(const std::filesystem::path& home, screen::Backend& backend,
                           host::DriveMap drives, bool follow_cwd)
    : dos(std::move(drives), {}, follow_cwd),
      engine(dos.resolver()),
      screen(backend),
      console(screen),
      interpreter(dos, console),
      runner(interpreter, dos, screen),
      run(engine, screen, dos, interpreter, runner) {
  dos.set_program_path(home.string(), "TARNIX.EXE");
}

}  // namespace tarnix::startup
