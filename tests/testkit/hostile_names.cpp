/*
 * Supplies names that a library-name check must refuse, and a snapshot of a directory tree to hold
 * against a later one. A test can filter the names by whether the host could create them, then
 * compare two snapshots to see that nothing on disk changed.
 */
#include "testkit/hostile_names.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tarnix::testkit {

std::vector<std::string> hostile_library_names() {
  std::vector<std::string> names;
  for (const char ch : std::string(",;=+[]\"/\\:|<>*? \t"))
    names.push_back(std::string("AB") + ch + "CD");
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT9", "CLOCK$",
                             "prn", "Nul.zip", "CON.TXT"}) {
    names.emplace_back(device);
  }
  names.insert(names.end(), {"AB\x01", "AB\x1B", "AB\x7F", "AB\xFF", "ABCDEFGHI", "AB.ZIP", "AB.",
                             "..", "..\\AB", "AB\\..\\..", "AB*"});
  return names;
}

bool can_be_host_name(const std::string& name) {
  // The length 2 is needed: without it the literal would end at its NUL and only "/" would be
  // searched for.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::map<std::string, std::string> tree_of(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const auto relative = std::filesystem::relative(it->path(), root).string();
    // Links are tested first because is_directory() follows them and would report a link to a
    // directory as a directory.
    if (it->is_symlink(error)) {
      tree[relative] = "-> " + std::filesystem::read_symlink(it->path(), error).string();
    } else if (it->is_directory(error)) {
      tree[relative] = "";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      tree[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

}  // namespace tarnix::testkit
