#pragma once
// Runs a program in a detached tmux session of its own (a private server) at a fixed size,
// types keys into it and reads the screen back, for end-to-end tests of the real binary.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/temp_dir.h"

namespace tarnix::testkit {

class TmuxSession {
 public:
  struct Options {
    int width = 80;
    int height = 25;
    std::map<std::string, std::string> environment;  // added to the program's environment
    std::string terminal = "tmux-256color";          // TERM inside the session
    std::filesystem::path directory;                 // working directory ("" = current)
  };

  // Starts `argv` (no shell involved). Throws std::runtime_error when tmux cannot start it.
  explicit TmuxSession(std::vector<std::string> argv);
  TmuxSession(std::vector<std::string> argv, Options options);
  ~TmuxSession();  // ends the private tmux server and everything in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // True when the tmux program can be found.
  static bool available();

  // Types text literally (UTF-8; "╚" arrives as that character).
  void type(std::string_view text);
  // Sends keys by tmux name: "Enter", "Escape", "Up", "Down", "PageDown", "F1", "C-w", ...
  void press(std::string_view key_name);

  // The screen as rows of UTF-8 text (`height` rows; tmux drops trailing blanks).
  std::vector<std::string> rows();
  std::string screen();  // the rows joined with '\n'
  // The screen with the terminal's colour and attribute sequences (capture-pane -e).
  std::string screen_with_attributes();
  // A tmux format about the pane, e.g. "#{alternate_on}" or "#{pane_pid}".
  std::string query(std::string_view format);
  // The process id of the program (0 when it cannot be found).
  int program_pid();
  // Changes the window size, as a user resizing the terminal does.
  void resize(int width, int height);
  // Waits until `text` shows anywhere on the screen; false when `timeout` passes first.
  bool wait_for_text(std::string_view text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until the program ended; its exit status (128 + n when signal n ended it), or
  // nullopt on timeout.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::string tmux(const std::vector<std::string>& arguments, bool check = true);

  TempDir folder_{"tarnix-tmux"};  // the server's socket, configuration and exit status
  std::filesystem::path directory_ = folder_.path();
  std::filesystem::path socket_;
  Options options_;
};

}  // namespace tarnix::testkit
