/*
 * Walks each given folder and sorts its entries into archives found and entries passed over. All
 * walks add to one CollectionScan, in which an archive names its folder by index into `folders`;
 * the final sort may therefore move archives, but `folders` must keep its order. Within a walk the
 * order of the tests matters: links are dealt with before folders, and folders before file names
 * are judged.
 */
#include "collection/collection_scan.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/text.h"
#include "startup/edition_identity.h"

namespace tarnix::collection {

namespace fs = std::filesystem;

namespace {

// Expects the extension in upper case with its point. An empty result means none of these formats,
// which is also the answer for ".ZIP".
std::string other_format(const std::string& extension) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kFormats = {{
      {".ARJ", "ARJ"},
      {".LZH", "LZH"},
      {".LHA", "LZH"},
      {".ARC", "ARC"},
      {".ZOO", "ZOO"},
      {".RAR", "RAR"},
      {".7Z", "7z"},
  }};
  for (const auto& [ending, format] : kFormats)
    if (extension == ending) return std::string(format);
  return {};
}

void scan_folder(const fs::path& root, const fs::path& excluded, CollectionScan& scan) {
  std::error_code ec;
  fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
  // An error here concerns `root` itself: it is reported, and the other given folders are still
  // scanned.
  if (ec) {
    scan.passed_over.push_back({root, "cannot be read: " + ec.message()});
    return;
  }
  for (; walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    if (ec) {
      scan.passed_over.push_back({walk->path(), "cannot be read: " + ec.message()});
      ec.clear();
      continue;
    }
    const fs::directory_entry& entry = *walk;
    // Describes the link itself and not its target, so a link to a folder is not taken for a
    // folder below.
    const fs::file_status status = entry.symlink_status(ec);
    const std::string extension = text::upper(entry.path().extension().string());
    const bool archive_like = extension == ".ZIP" || !other_format(extension).empty();
    if (fs::is_symlink(status)) {
      if (archive_like)
        scan.passed_over.push_back({entry.path(), "a link (links are not followed)"});
      continue;
    }
    if (fs::is_directory(status)) {
      // Paths are compared as spelled, not by what they lead to, so `excluded` must be written the
      // way the walk builds it from `root`.
      if (!excluded.empty() && entry.path() == excluded) {
        walk.disable_recursion_pending();
        continue;
      }
      // An edition this command made holds links to archives found elsewhere.
      if (startup::read_edition_identity(entry.path())) {
        scan.passed_over.push_back(
            {entry.path(), "an edition made from a collection (not read again)"});
        // Without this the next increment would go down into the edition.
        walk.disable_recursion_pending();
        continue;
      }
      // The walk passes over folders it may not enter; the report names them.
      if (::access(entry.path().c_str(), R_OK | X_OK) != 0)
        scan.passed_over.push_back({entry.path(), "a folder that cannot be read"});
      continue;
    }
    if (!archive_like) continue;
    if (!fs::is_regular_file(status)) {
      scan.passed_over.push_back({entry.path(), "not a plain file"});
      continue;
    }
    if (extension != ".ZIP") {
      scan.passed_over.push_back({entry.path(), "an " + other_format(extension) +
                                                    " archive (only ZIP archives are read)"});
      continue;
    }
    // For a root /c, the archive /c/GAMES/ARCADE/X.ZIP gives the label "GAMES/ARCADE" and the type
    // folder "ARCADE". An archive right in the root gives ".", and both names stay empty.
    const fs::path folder = entry.path().parent_path().lexically_relative(root);
    ArchiveFolder named;
    if (!folder.empty() && folder != ".")
      named = {folder.filename().string(), folder.generic_string()};
    // Only the last folder is compared, so a folder the walk comes back to after a subfolder is
    // entered again. Either way the last entry is the right one for the index below.
    if (scan.folders.empty() || scan.folders.back().folder_label != named.folder_label ||
        scan.folders.back().type_folder != named.type_folder)
      scan.folders.push_back(std::move(named));
    scan.archives.push_back(
        {entry.path().string(), static_cast<std::uint32_t>(scan.folders.size() - 1)});
  }
}

}  // namespace

CollectionScan scan_collection(const std::vector<fs::path>& folders, const fs::path& excluded) {
  CollectionScan scan;
  for (const fs::path& folder : folders) scan_folder(folder, excluded, scan);
  // "/" before every other byte, so that a folder's own archives come before its subfolders'.
  const auto before = [](const FoundArchive& a, const FoundArchive& b) {
    return std::lexicographical_compare(
        a.path.begin(), a.path.end(), b.path.begin(), b.path.end(), [](char x, char y) {
          // Plain byte order puts "A-B/C.ZIP" before "A/Z.ZIP", as '-' is 45 and '/' is 47. Here
          // '/' ranks 0 and '-' 46, which keeps the contents of A together. The added 1 keeps
          // other bytes clear of rank 0, and the unsigned cast puts bytes from 0x80 up after
          // ASCII.
          const auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
          return rank(x) < rank(y);
        });
  };
  std::sort(scan.archives.begin(), scan.archives.end(), before);
  scan.archives.shrink_to_fit();
  return scan;
}

}  // namespace tarnix::collection
