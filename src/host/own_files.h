#pragma once
// Where the program keeps its own index and settings files when the program directory cannot
// be written (an edition on a CD-ROM, in a system-wide or another user's folder): the names
// the program gives them in the program directory lead to folders of the user's instead.
#include <filesystem>
#include <optional>
#include <string>

namespace tarnix::host {

struct OwnFilesPlace {
  std::string program_dir;   // the host folder of the edition, made absolute
  std::string index_dir;     // *.NTX (and their temporary files)
  std::string settings_dir;  // *.MEM (and their temporary files)

  bool active() const { return !program_dir.empty(); }
  // The host path a file of the program directory really lies at: `host_path` itself unless
  // it is an index or settings file directly in the program directory.
  std::string redirect(const std::string& host_path) const;
};

// True when the program may create files in `dir`: a writable file system and write
// permission, the permission bits counting even for root, as on DOS.
bool directory_writable(const std::filesystem::path& dir);

// A folder name for one edition: the product table's size, modification time and record
// count, as the index files fingerprint it ("" when the table cannot be read).
std::string edition_folder_name(const std::filesystem::path& table);

}  // namespace tarnix::host
