#pragma once
// Where the edition lives: the --home folder, else TARNIX_HOME, else the executable's own folder
// when it holds the product table TARNIX.DBF (any case). Otherwise an error that names --home.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/drive_map.h"
#include "host/process_environment.h"

namespace tarnix::startup {

struct ProgramHome {
  std::filesystem::path directory;  // absolute
  std::string error;
};

// TARNIX_HOME is read from `env`; a relative folder is taken from the folder it started in.
ProgramHome find_program_home(const std::optional<std::string>& option,
                              const host::ProcessEnvironment& env,
                              const std::optional<std::filesystem::path>& executable_dir);

// The folder the program was started from: that of the name it was started by (a link to the
// program placed beside the tables counts, found on the PATH of `env`) when it holds the
// product table, else that of the real file (/proc/self/exe); nullopt when neither can be read.
std::optional<std::filesystem::path> executable_directory(const host::ProcessEnvironment& env);

// The folder of the name a program was started by (its argv[0]): the name's own folder when
// it holds a slash, else the first folder of `path_variable` (PATH) that has it. Links are not
// followed.
std::optional<std::filesystem::path> invoked_directory(std::string_view invoked_as,
                                                       const char* path_variable);

// The drive letters of a program run: TARNIX_DRIVES of `env` and, when no drive reaches the program
// directory (C: mapped elsewhere) or its DOS path could not stand in a command line (a blank,
// "," or "=" in a folder name, say), a free letter of its own for that directory, so that the
// program directory stays `home` and the paths the program builds from it stay plain. Each
// entry of TARNIX_DRIVES that cannot be used is named on `problems` ("tarnix: TARNIX_DRIVES:
// 1=/x: 1 is not a drive letter") unless it is null.
host::DriveMap program_drive_map(const std::filesystem::path& home,
                                 const host::ProcessEnvironment& env, std::FILE* problems);

// The product table TARNIX.DBF in `dir`, spelt in whatever letter case the folder has it.
std::optional<std::filesystem::path> product_table_in(const std::filesystem::path& dir);
// True when `dir` holds a file named TARNIX.DBF in any letter case.
bool holds_product_table(const std::filesystem::path& dir);

}  // namespace tarnix::startup
