/*
 * Finds out whether an output path would land on one of the edition's own files. A name check
 * comes first, for a file that need not exist yet; then the file the path reaches is compared by
 * identity with the tables of the program directory and the archives of the saved library folder.
 * Both lists are gathered anew at each call.
 */
#include "cli/edition_files.h"

#include <sys/stat.h>

#include <cctype>
#include <vector>

#include "cli/session.h"
#include "host/dos.h"
#include "platform/text.h"

namespace tarnix::cli {
namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// letters beyond ASCII can have.
std::string upper_extension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

bool table_file(const std::filesystem::path& path) {
  const std::string ext = upper_extension(path);
  return ext == ".DBF" || ext == ".DBT" || ext == ".NTX" || ext == ".MEM";
}

bool archive_file(const std::filesystem::path& path) {
  return upper_extension(path) == ".ZIP";
}

// The entries of `folder` that `wanted` picks.
template <class Pick>
void collect(const std::filesystem::path& folder, Pick wanted,
             std::vector<std::filesystem::path>& into) {
  // With an error code, a folder that cannot be opened yields no entries instead of an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (wanted(entry.path())) into.push_back(entry.path());
  }
}

// The host folder of the saved library location, when it is a folder.
std::optional<std::filesystem::path> library_folder(Session& session) {
  const std::string location = text::trim(session.run().text("DEFLIBLOC"));
  if (location.empty()) return std::nullopt;
  const auto host = session.run().dos.to_host(location);
  if (!host) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_directory(*host, error)) return std::nullopt;
  return std::filesystem::path(*host);
}

// Inode numbers are unique only within one device, so both must agree.
bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<std::filesystem::path> edition_file_reached(Session& session,
                                                          const std::string& path) {
  if (path.empty() || path == "-") return std::nullopt;
  const std::filesystem::path target(path);
  std::error_code error;
  // A bare name such as "X.DBF" has an empty parent, which equivalent() could not resolve; "."
  // stands for it.
  const auto folder = target.parent_path().empty() ? "." : target.parent_path();
  // A new name in the program directory that is one of its kinds of file, in any case.
  if (table_file(target) && std::filesystem::equivalent(folder, session.home(), error))
    return target;
  struct stat reached {};
  // stat follows links; when nothing is there, no existing file can be overwritten.
  if (::stat(target.c_str(), &reached) != 0) return std::nullopt;
  std::vector<std::filesystem::path> files;
  collect(session.home(), table_file, files);
  if (const auto library = library_folder(session)) collect(*library, archive_file, files);
  for (const auto& file : files) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && same_file(info, reached)) return file;
  }
  return std::nullopt;
}

}  // namespace tarnix::cli
