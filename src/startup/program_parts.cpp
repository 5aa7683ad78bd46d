/*
 * Builds the objects of a run and tells the DOS view where the program and its own files lie.
 * Members are initialised in the order the header declares them, and later ones are built from
 * earlier ones, so that order must be kept.
 */
#include "startup/program_parts.h"

#include "startup/read_only_edition.h"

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
  // The place is handed over only if there is one and it could be prepared; otherwise the DOS view
  // stays as it was built.
  if (auto place = own_files_place(home); place && prepare_own_files_place(*place, nullptr)) {
    dos.keep_own_files_in(std::move(*place));
  }
}

}  // namespace tarnix::startup
