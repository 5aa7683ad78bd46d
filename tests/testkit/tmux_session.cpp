#include "testkit/tmux_session.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace tarnix::testkit {
namespace {

struct Run {
  int status = -1;
  std::string output;
};

// Runs a program with its arguments (no shell) and collects its standard output. The output
// goes through a temporary file, not a pipe: the tmux server started by a client keeps the
// client's descriptors, so a pipe would never reach its end.
Run run_program(const std::vector<std::string>& argv) {
  char name[] = "/tmp/tarnix-tmux-out-XXXXXX";
  const int out = mkstemp(name);
  if (out < 0) throw std::runtime_error("mkstemp failed");
  // The file lives on through the descriptor alone, so nothing is left in /tmp whichever way the
  // function ends.
  unlink(name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  std::vector<char*> args;
  // The pointers refer into argv's own strings, which outlive the spawn call; posix_spawnp merely
  // wants them non-const.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The status stays -1 when the spawn itself fails, so a missing program looks like any other
  // non-zero status to the callers.
  Run run;
  if (error == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child wrote through a duplicate of this descriptor and the two share one file offset,
    // which now stands at the end; without the rewind the read would return nothing.
    lseek(out, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out, buffer, sizeof buffer)) > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(out);
  return run;
}

}  // namespace

TmuxSession::TmuxSession(std::vector<std::string> argv) : TmuxSession(std::move(argv), Options{}) {}

TmuxSession::TmuxSession(std::vector<std::string> argv, Options options)
    : socket_(directory_ / "socket"), options_(std::move(options)) {
  const auto config = directory_ / "tmux.conf";
  std::ofstream(config) << "set -g status off\nset -g remain-on-exit on\nset -sg escape-time 0\n"
                        << "set -g default-terminal \"" << options_.terminal << "\"\n";
  std::vector<std::string> command = {"tmux",
                                      "-f",
                                      config.string(),
                                      "-S",
                                      socket_.string(),
                                      "new-session",
                                      "-d",
                                      "-s",
                                      "e2e",
                                      "-x",
                                      std::to_string(options_.width),
                                      "-y",
                                      std::to_string(options_.height)};
  if (!options_.directory.empty()) {
    command.insert(command.end(), {"-c", options_.directory.string()});
  }
  command.insert(command.end(), {"-e", "TERM=" + options_.terminal});
  // The program's home and user folders lie in the session's own folder unless a test
  // names its own, so no run writes into the user's home.
  std::map<std::string, std::string> environment = options_.environment;
  const auto user = directory_ / "user";
  for (const auto& [name, folder] : {std::pair{"HOME", "home"},
                                     {"XDG_DATA_HOME", "data"},
                                     {"XDG_CACHE_HOME", "cache"},
                                     {"XDG_CONFIG_HOME", "config"},
                                     {"XDG_STATE_HOME", "state"}}) {
    environment.try_emplace(name, (user / folder).string());
  }
  for (const auto& [name, value] : environment) {
    command.insert(command.end(), {"-e", name + "=" + value});
  }
  // A small wrapper records the exit status in a file: the tmux server does not always reap a
  // program that ends soon after a key, and its pane then never shows as dead. The arguments
  // reach the program as they are ("$@"), never re-parsed.
  command.insert(command.end(),
                 {"/bin/sh", "-c", "\"$@\"; echo $? > \"$0\"", (directory_ / "status").string()});
  command.insert(command.end(), argv.begin(), argv.end());
  if (run_program(command).status != 0) {
    throw std::runtime_error("tmux could not start the program");
  }
}

// Runs before the members go, so the socket is still there to reach the server. It bypasses
// tmux(), which would throw if the server had already ended.
TmuxSession::~TmuxSession() {
  run_program({"tmux", "-S", socket_.string(), "kill-server"});
}

bool TmuxSession::available() {
  return run_program({"tmux", "-V"}).status == 0;
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments, bool check) {
  std::vector<std::string> command = {"tmux", "-S", socket_.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  Run run = run_program(command);
  if (check && run.status != 0) throw std::runtime_error("tmux " + arguments.front() + " failed");
  return run.output;
}

// With -l tmux looks up no key names, so "Enter" arrives as five letters; press() leaves it out to
// get the key.
void TmuxSession::type(std::string_view text) {
  tmux({"send-keys", "-t", "e2e", "-l", std::string(text)});
}

void TmuxSession::press(std::string_view key_name) {
  tmux({"send-keys", "-t", "e2e", std::string(key_name)});
}

std::vector<std::string> TmuxSession::rows() {
  std::istringstream lines(tmux({"capture-pane", "-p", "-t", "e2e"}));
  std::vector<std::string> result;
  std::string line;
  while (std::getline(lines, line)) result.push_back(line);
  // Pads with empty rows or cuts to the height, so callers can index any row of the window.
  result.resize(static_cast<std::size_t>(options_.height));
  return result;
}

std::string TmuxSession::screen() {
  std::string text;
  for (const auto& row : rows()) text += row + "\n";
  return text;
}

std::string TmuxSession::screen_with_attributes() {
  return tmux({"capture-pane", "-p", "-e", "-t", "e2e"});
}

// A failing client is no error here and gives an empty answer, which program_pid() turns into 0
// because the /proc path then names no file.
std::string TmuxSession::query(std::string_view format) {
  std::string answer = tmux({"display-message", "-p", "-t", "e2e", std::string(format)}, false);
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// The pane runs the status wrapper; the program is its only child.
int TmuxSession::program_pid() {
  const std::string shell = query("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int pid = 0;
  children >> pid;
  return pid;
}

void TmuxSession::resize(int width, int height) {
  tmux({"resize-window", "-t", "e2e", "-x", std::to_string(width), "-y", std::to_string(height)});
  // rows() sizes its result by this height, so it must follow the window.
  options_.height = height;
}

// Looks before checking the clock, so even a zero timeout gets one look. Text that wraps onto the
// next row is not found, as screen() puts a newline between rows.
bool TmuxSession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (screen().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::optional<int> TmuxSession::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream file(directory_ / "status");
    int status = -1;
    // The shell creates the file before echo fills it; an empty file fails the extraction and is
    // tried again on the next round.
    if (file >> status) return status;  // 128 + n after signal n, as the shell reports it
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace tarnix::testkit
