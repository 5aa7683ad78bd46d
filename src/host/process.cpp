#include "host/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>

#include "host/unique_fd.h"

extern char** environ;

namespace tarnix::host {
namespace {

bool is_executable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> merged_environment(const ProcessSpec& spec) {
  std::map<std::string, std::string> values;
  for (char** at = environ; *at != nullptr; ++at) {
    const std::string entry = *at;
    const auto equals = entry.find('=');
    if (equals != std::string::npos) values[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  for (const auto& [name, value] : spec.environment) values[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : values) out.push_back(name + "=" + value);
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
  bool open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read_end = UniqueFd(ends[0]);
    write_end = UniqueFd(ends[1]);
    return true;
  }
};

class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }
  void dup(int fd, int target) { ::posix_spawn_file_actions_adddup2(&actions_, fd, target); }
  void open(int target, const std::string& path, int flags) {
    ::posix_spawn_file_actions_addopen(&actions_, target, path.c_str(), flags, 0644);
  }

 private:
  posix_spawn_file_actions_t actions_;
};

// Standard input bytes go through an anonymous memory file, so a child that never reads them
// cannot block us or raise SIGPIPE.
UniqueFd bytes_file(const std::string& bytes) {
  UniqueFd fd(::memfd_create("stdin", MFD_CLOEXEC));
  if (!fd || !write_fully(fd.get(), bytes.data(), bytes.size(), 0)) return UniqueFd{};
  return fd;
}

void set_stdin(FileActions& actions, const ProcessSpec& spec, const UniqueFd& input) {
  if (spec.stdin_bytes)
    actions.dup(input.get(), 0);
  else if (spec.stdin_path)
    actions.open(0, *spec.stdin_path, O_RDONLY);
  else if (!spec.inherit_stdio)
    actions.open(0, "/dev/null", O_RDONLY);
}

void set_output(FileActions& actions, const ProcessSpec& spec, Pipe& output) {
  if (spec.capture_output) {
    actions.dup(output.write_end.get(), 1);
    actions.dup(output.write_end.get(), 2);
  } else if (!spec.inherit_stdio) {
    actions.open(1, spec.output_path.value_or("/dev/null"), O_WRONLY | O_CREAT | O_APPEND);
    actions.dup(1, 2);
  }
}

int wait_for(pid_t pid, int timeout_seconds) {
  int status = 0;
  if (timeout_seconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) ::kill(pid, SIGKILL);
      ::usleep(20000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string drain(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    const auto got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

}  // namespace

std::optional<std::string> find_program(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    return is_executable(path) ? std::optional(path) : std::nullopt;
  }
  const char* search = std::getenv("PATH");
  std::string_view dirs = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    const auto candidate = dir + "/" + std::string(name);
    if (is_executable(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

ProcessResult run_process(const ProcessSpec& spec) {
  ProcessResult result;
  const auto program = spec.argv.empty() ? std::nullopt : find_program(spec.argv[0]);
  if (!program) {
    result.start_error = ENOENT;
    return result;
  }
  Pipe output;
  UniqueFd input;
  if (spec.stdin_bytes) input = bytes_file(*spec.stdin_bytes);
  if ((spec.stdin_bytes && !input) || (spec.capture_output && !output.open())) {
    result.start_error = errno;
    return result;
  }
  FileActions actions;
  set_stdin(actions, spec, input);
  set_output(actions, spec, output);
  if (!spec.working_dir.empty())
    ::posix_spawn_file_actions_addchdir_np(actions.get(), spec.working_dir.c_str());
  auto argv = spec.argv;
  auto env = merged_environment(spec);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program->c_str(), actions.get(), nullptr,
                                  pointers(argv).data(), pointers(env).data());
  if (error != 0) {
    result.start_error = error;
    return result;
  }
  output.write_end.reset();
  if (spec.capture_output) result.output = drain(output.read_end.get());
  result.exit_status = wait_for(pid, spec.timeout_seconds);
  return result;
}

}  // namespace tarnix::host
