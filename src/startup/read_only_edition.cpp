#include "startup/read_only_edition.h"

#include <system_error>

#include "startup/edition.h"

namespace tarnix::startup {
namespace {

// The product table's host name, in whatever case the edition spells it.
std::filesystem::path product_table(const std::filesystem::path& home) {
  const std::string wanted = std::string(edition::database) + ".DBF";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(home, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != wanted.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = std::toupper(static_cast<unsigned char>(name[i])) == wanted[i];
    }
    if (same) return entry.path();
  }
  return home / wanted;
}

}  // namespace

std::optional<host::OwnFilesPlace> own_files_place(const std::filesystem::path& home) {
  const auto program_dir = std::filesystem::absolute(home).lexically_normal();
  if (host::directory_writable(program_dir)) return std::nullopt;
  const std::string folder = host::edition_folder_name(product_table(program_dir));
  if (folder.empty()) return std::nullopt;
  std::string dir = program_dir.string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return host::OwnFilesPlace{dir, (host::user_cache_folder() / folder).string(),
                             (host::user_data_folder() / folder).string()};
}

bool prepare_own_files_place(const host::OwnFilesPlace& place, std::FILE* to) {
  std::error_code error;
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
