#pragma once
// The program's private temporary files (an archive member copied out for a look). The folder
// they go to is chosen here only: TMPDIR of the run's environment when it is an absolute path,
// else /tmp.
#include <optional>
#include <string>
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

std::string temporary_folder(const startup::ProgramRun& run);

// A new file only this user can read, removed when the object ends.
class TemporaryFile {
 public:
  // nullopt when no file can be made or `bytes` cannot be written.
  static std::optional<TemporaryFile> holding(const startup::ProgramRun& run,
                                              std::string_view bytes);
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  const std::string& path() const { return path_; }

 private:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  std::string path_;  // "" once moved from
};

}  // namespace tarnix::operations
