/*
 * Builds the objects of one program run, each on those declared before it, then tells the DOS
 * layer where the program lies.
 */
#include "startup/program_parts.h"

#include "startup/read_only_edition.h"

namespace tarnix::startup {

ProgramParts::ProgramParts(const host::ProcessEnvironment& environment,
                           const std::filesystem::path& home, screen::Backend& backend,
                           host::DriveMap drives)
    : dos(std::move(drives), {}, environment),
      engine(dos.resolver()),
      screen(backend),
      console(screen),
      interpreter(dos, console),
      runner(interpreter, dos, screen),
      run(environment, engine, screen, dos, interpreter, runner) {
  dos.set_program_path(home.string(), "TARNIX.EXE");
  // The null stream keeps this step silent. When the folders cannot be made, the DOS layer is
  // simply given no separate place.
  if (auto place = own_files_place(home, environment);
      place && prepare_own_files_place(*place, nullptr)) {
    dos.keep_own_files_in(std::move(*place));
  }
}

}  // namespace tarnix::startup
