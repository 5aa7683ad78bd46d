/*
 * Chooses and creates the per-user folders that stand in for a program directory that cannot be
 * written. The first function only works out the paths; the second touches the disk and must run
 * before files are put there.
 */
#include "startup/read_only_edition.h"

#include <system_error>

#include "startup/edition.h"
#include "startup/program_home.h"

namespace tarnix::startup {
std::optional<host::OwnFilesPlace> own_files_place(const std::filesystem::path& home,
                                                   const host::ProcessEnvironment& env) {
  const auto program_dir = (env.start_directory() / home).lexically_normal();
  if (host::directory_writable(program_dir)) return std::nullopt;
  // Where the folder cannot be listed (entered but not read), the name in capitals is tried.
  const auto table = product_table_in(program_dir)
                         .value_or(program_dir / (std::string(edition::database) + ".DBF"));
  const std::string folder = host::edition_folder_name(table);
  // Without a folder name, editions could not be kept apart, so no place is offered.
  if (folder.empty()) return std::nullopt;
  // Trailing slashes go, but a lone "/" stays: "/cdrom/" becomes "/cdrom".
  std::string dir = program_dir.string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return host::OwnFilesPlace{dir, (env.user_cache_folder() / folder).string(),
                             (env.user_data_folder() / folder).string()};
}

bool prepare_own_files_place(const host::OwnFilesPlace& place, std::FILE* to) {
  std::error_code error;
  // Must be read before the loop creates the folders, or the notice below would never be printed.
  const bool fresh = !std::filesystem::exists(place.index_dir, error) ||
                     !std::filesystem::exists(place.settings_dir, error);
  for (const std::string& dir : {place.index_dir, place.settings_dir}) {
    std::filesystem::create_directories(dir, error);
    if (error) {
      if (to == nullptr) return false;
      std::fprintf(to, "tarnix: %s: %s\n", dir.c_str(), error.message().c_str());
      return false;
    }
  }
  if (fresh && to != nullptr) {
    std::fprintf(to,
                 "tarnix: %s cannot be written; its index files are kept in %s and its settings "
                 "in %s\n",
                 place.program_dir.c_str(), place.index_dir.c_str(), place.settings_dir.c_str());
  }
  return true;
}

}  // namespace tarnix::startup
