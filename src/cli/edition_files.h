#pragma once
// The files of an edition that an export must never write over: the tables, memo files,
// indexes and settings of the program directory and the archives of the library folder.
#include <filesystem>
#include <optional>
#include <string>

namespace tarnix::cli {

class Session;

// The edition's file that `path` reaches, compared by device and inode once links are
// followed (so a link or a hard link to one counts), or a name in the program directory that
// would become one; nullopt when `path` reaches none.
std::optional<std::filesystem::path> edition_file_reached(Session& session,
                                                          const std::string& path);

}  // namespace tarnix::cli
