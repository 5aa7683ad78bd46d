/*
 * Judges an archive by its two text listings before unpacking, and a directory tree by lstat
 * around it. check_archive pairs the listings by position, as listing_lines split them, and passes
 * names through unsafe_name. The entries walk_unpacked records before unpacking become the kept
 * list of remove_entries_except, which walks again to find what to delete. Both use unsafe_kind,
 * so they agree on what counts as plain.
 */
#include "host/unzip_safety.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace tarnix::host {

std::vector<std::string> listing_lines(std::string_view listing) {
  std::vector<std::string> lines;
  while (!listing.empty()) {
    const auto end = listing.find('\n');
    auto line = listing.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines inside the listing are kept, so positions still match: "a\r\n\nb" gives "a", ""
    // and "b".
    lines.emplace_back(line);
    if (end == listing.npos) break;
    listing.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::string> unsafe_name(std::string_view name) {
  if (name.empty()) return "empty name";
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return "control character in name";
  if (name.find('\\') != name.npos) return "backslash in name";
  if (name.front() == '/') return "absolute path";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "drive letter";
  // Whole components are compared: "a/../b" is refused at its second one, while "a..b" passes.
  std::string_view rest = name;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    if (rest.substr(0, slash) == "..") return "parent directory";
    if (slash == rest.npos) break;
    rest.remove_prefix(slash + 1);
  }
  return std::nullopt;
}

std::optional<std::string> check_archive(const std::vector<std::string>& names,
                                         const std::vector<std::string>& details) {
  // With unequal counts no detail line can be tied to its name, so the archive is refused.
  if (names.size() != details.size()) return "its listing could not be checked";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const auto why = unsafe_name(names[i])) return "\"" + names[i] + "\": " + *why;
    if (!details[i].empty() && details[i].front() == 'l')
      return "\"" + names[i] + "\": symbolic link";
  }
  return std::nullopt;
}

namespace {

std::optional<std::string> unsafe_kind(const struct stat& info, dev_t device) {
  if (S_ISLNK(info.st_mode)) return "symbolic link";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "device";
  if (S_ISFIFO(info.st_mode)) return "FIFO";
  if (S_ISSOCK(info.st_mode)) return "socket";
  if (info.st_dev != device) return "another file system";
  // Directories are exempt because their link count commonly exceeds 1 through "." and the ".." of
  // subdirectories.
  if (S_ISREG(info.st_mode) && info.st_nlink > 1) return "hard link";
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return "special file";
  return std::nullopt;
}

}  // namespace

UnpackedTree walk_unpacked(const std::string& dir) {
  UnpackedTree tree;
  struct stat top {};
  // lstat also turns down a dir that is itself a link; its st_dev is then the reference for every
  // entry.
  if (::lstat(dir.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) {
    tree.unsafe = "\"" + dir + "\": not a directory";
    return tree;
  }
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(dir, error), end;
  for (; !error && walk != end; walk.increment(error)) {
    const std::string path = walk->path().string();
    // Needs dir without a trailing slash: for "/t/c", the path "/t/c/A/B" becomes "A/B".
    std::string name = path.substr(dir.size() + 1);
    tree.entries.push_back(name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (!tree.unsafe) tree.unsafe = "\"" + name + "\": cannot be checked";
      continue;
    }
    // Only the first reason is kept, but the walk goes on because removal needs the remaining
    // entries.
    if (const auto kind = unsafe_kind(info, top.st_dev); kind && !tree.unsafe)
      tree.unsafe = "\"" + name + "\": " + *kind;
    if (!S_ISDIR(info.st_mode)) walk.disable_recursion_pending();
  }
  if (error && !tree.unsafe) tree.unsafe = "\"" + dir + "\": cannot be checked";
  return tree;
}

bool remove_entries_except(const std::string& dir, const std::vector<std::string>& kept) {
  const std::set<std::string> keep(kept.begin(), kept.end());
  auto entries = walk_unpacked(dir).entries;
  struct stat top {};
  (void)::lstat(dir.c_str(), &top);
  // Deepest first, so a new directory is empty when its turn comes.
  std::sort(entries.begin(), entries.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  bool removed = true;
  // With "A" kept and "A", "B", "B/C" present, "B/C" goes before "B", and "A" stays if still
  // plain.
  for (const auto& name : entries) {
    // A kept name goes too when unpacking put a link or special file in its place.
    struct stat info {};
    const bool plain =
        ::lstat((dir + "/" + name).c_str(), &info) == 0 && !unsafe_kind(info, top.st_dev);
    if (keep.count(name) != 0 && plain) continue;
    std::error_code error;
    // Deletes a link itself, never its target; a failure is remembered while the other entries are
    // still tried.
    std::filesystem::remove_all(dir + "/" + name, error);
    if (error) removed = false;
  }
  return removed;
}

}  // namespace tarnix::host
