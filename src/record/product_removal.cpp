#include "record/product_removal.h"

#include <string>

#include "host/command_line.h"
#include "host/dos.h"
#include "platform/screen/screen.h"
#include "program/program_run.h"
#include "record/installed.h"
#include "services/command_runner.h"
#include "startup/answer_file.h"

namespace tarnix::record {

bool remove_installed_product(startup::ProgramRun& run, std::string_view fn) {
  if (!host::is_plain_dos_name(fn) || is_link(run, fn) || !run.dos.directory_exists(fn))
    return false;
  const std::string name(fn);
  run.screen.set_console(false);
  // Y.$$$ answers the interpreter's "Are you sure (Y/N)?" before it deletes all files.
  startup::write_command_answers(run, "Y.$$$", "y\r");
  run.runner.run("del " + name + "\\*.* <y.$$$ >nul");
  // What DEL left (a read-only or hidden file) keeps the subdirectory; the answer below says so.
  (void)run.dos.rd(install_directory(run, name));
  run.screen.set_console(true);
  return !run.dos.directory_exists(name);
}

}  // namespace tarnix::record
