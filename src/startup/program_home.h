#pragma once
// Where the edition lives: the --home folder, else TARNIX_HOME, else the executable's own folder
// when it holds the product table TARNIX.DBF (any case). Otherwise an error that names --home.
#include <filesystem>
#include <optional>
#include <string>

#include "host/drive_map.h"

namespace tarnix::startup {

struct ProgramHome {
  std::filesystem::path directory;  // absolute
  std::string error;
};

ProgramHome find_program_home(const std::optional<std::string>& option, const char* environment,
                              const std::optional<std::filesystem::path>& executable_dir);

// The folder of the running executable (/proc/self/exe), when it can be read.
std::optional<std::filesystem::path> executable_directory();

// The drive letters of a program run: TARNIX_DRIVES and, when the program directory's path
// could not stand in a command line (a blank in a folder name, say), a free letter of its own
// for that directory, so that the paths the program builds from it stay plain.
host::DriveMap program_drive_map(const std::filesystem::path& home);

// True when `dir` holds a file named TARNIX.DBF in any letter case.
bool holds_product_table(const std::filesystem::path& dir);

}  // namespace tarnix::startup
