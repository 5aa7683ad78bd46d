#pragma once
// The tests' one temporary folder: a fresh directory under the system's temporary directory
// ($TMPDIR), made with mkdtemp so that tests running side by side never share one, and removed
// with all it holds when the object goes, also where a test left read-only folders in it.
// Header-only, so that the lower layers' tests can use it without linking the test kit.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnix::testkit {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "tarnix") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
  }
  ~TempDir() { remove_tree(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder.
  const std::string& path() const { return path_; }
  // The host path of `name` (a relative path) inside the folder.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Removes `root` and everything below it, making each folder writable first; links are
  // removed, never followed.
  static void remove_tree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const auto writable = [&](const fs::path& dir) {
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    };
    if (fs::is_directory(fs::symlink_status(root, ignored))) {
      writable(root);
      for (auto it = fs::recursive_directory_iterator(root, ignored);
           it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) writable(it->path());
      }
    }
    fs::remove_all(root, ignored);
  }

 private:
  std::string path_;
};

}  // namespace tarnix::testkit
