#include "operations/installed.h"

#include <filesystem>

#include "host/command_line.h"
#include "host/dos.h"
#include "operations/writable_directory.h"
#include "program/program_run.h"

namespace tarnix::operations {

std::string program_directory(const startup::ProgramRun& run) {
  std::string exedir = run.text("EXEDIR");
  return exedir.empty() ? "\\" : exedir;
}

std::string install_directory(const startup::ProgramRun& run, std::string_view fn) {
  return run.text("EXEDIR") + "\\" + std::string(fn);
}

bool is_link(const startup::ProgramRun& run, std::string_view fn) {
  const auto host_path = run.dos.to_host(std::string(fn));
  std::error_code error;
  return host_path && std::filesystem::is_symlink(*host_path, error);
}

bool installed(startup::ProgramRun& run, std::string_view fn) {
  return host::is_plain_dos_name(fn) && !is_link(run, fn) && isdir(run.dos, fn);
}

InSubdirectory::InSubdirectory(startup::ProgramRun& run, std::string_view fn)
    : run_(run), entered_(run_.dos.cd(install_directory(run_, fn)).ok()) {}

InSubdirectory::~InSubdirectory() {
  // The program directory was current before and is left alone while a product runs, so going
  // back does not fail; a destructor could not report it anyway.
  (void)run_.dos.cd(program_directory(run_));
}

}  // namespace tarnix::operations
