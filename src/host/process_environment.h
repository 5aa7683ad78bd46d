#pragma once
// What one program run takes from the process it runs in: the environment variables, the
// folder it was started in, the temporary folder and the user's own folders. The real process
// is read once at start (of_this_process); a test fills one with the variables it wants, so
// that runs side by side in one process each see their own. Nothing here changes the process.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix::host {

class ProcessEnvironment {
 public:
  using Variables = std::map<std::string, std::string, std::less<>>;

  // No variables, started in "/".
  ProcessEnvironment() = default;
  // These variables; relative host paths are taken from `start_directory` (made absolute).
  explicit ProcessEnvironment(Variables variables, std::filesystem::path start_directory = "/");
  // The variables and working directory of this process, as they are now.
  static ProcessEnvironment of_this_process();

  std::optional<std::string> get(std::string_view name) const;
  // Set and not empty.
  bool has(std::string_view name) const;
  const Variables& variables() const { return variables_; }

  // The folder the process was started in: where relative paths given by the user point.
  const std::filesystem::path& start_directory() const { return start_directory_; }
  // TMPDIR when it is an absolute path, else /tmp.
  std::filesystem::path temporary_folder() const;
  // $XDG_CACHE_HOME/tarnix and $XDG_DATA_HOME/tarnix (an XDG variable that is not an absolute
  // path counts as unset: ~/.cache/tarnix, ~/.local/share/tarnix).
  std::filesystem::path user_cache_folder() const;
  std::filesystem::path user_data_folder() const;

  // The program that runs as the emulator's sandbox helper: the running program, when the
  // program itself says it answers to the helper's word; none in tests that fill their own.
  const std::optional<std::string>& sandbox_helper() const { return sandbox_helper_; }
  ProcessEnvironment& with_sandbox_helper(std::string program) {
    sandbox_helper_ = std::move(program);
    return *this;
  }

 private:
  std::filesystem::path xdg_folder(std::string_view variable, std::string_view fallback) const;

  Variables variables_;
  std::filesystem::path start_directory_ = "/";
  std::optional<std::string> sandbox_helper_;
};

}  // namespace tarnix::host
