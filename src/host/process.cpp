#include "host/process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/unique_fd.h"

namespace tarnix::host {
namespace {

// The session of the child being waited for (0 when none), and the signal passed on to it.
std::atomic<pid_t> waited_session{0};
// Keeps its value after the child has ended, which lets interrupt_passed_on report it later.
volatile std::sig_atomic_t passed_on = 0;

// With a session being waited for, the signal goes to its whole process group and this program
// carries on. Otherwise the default action is restored and the signal raised again; it stays
// pending until the handler returns, then takes its default effect.
void pass_on_or_end(int signal_number) {
  if (const pid_t session = waited_session.load(); session > 0) {
    passed_on = signal_number;
    ::kill(-session, signal_number);
    return;
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

bool is_executable(const std::string& path) {
  struct stat info {};
  // Directories can pass X_OK too, so the regular-file test keeps one with a program's name from
  // being chosen.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> merged_environment(const ProcessSpec& spec) {
  ProcessEnvironment::Variables values = spec.environment_base != nullptr
                                             ? spec.environment_base->variables()
                                             : ProcessEnvironment::of_this_process().variables();
  for (const auto& [name, value] : spec.environment) values.insert_or_assign(name, value);
  std::vector<std::string> out;
  for (const auto& [name, value] : values) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the strings' own buffers, so `texts` must outlive them unchanged. The
// closing null marks the end of the list for execve.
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
    // Close-on-exec matters here: a write end left open in the executed program would keep the
    // reader from seeing end of file.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read_end = UniqueFd(ends[0]);
    write_end = UniqueFd(ends[1]);
    return true;
  }
};

// Standard input bytes go through an anonymous memory file, so a child that never reads them
// cannot block us or raise SIGPIPE.
UniqueFd bytes_file(const std::string& bytes) {
  UniqueFd fd(::memfd_create("stdin", MFD_CLOEXEC));
  if (!fd || !write_fully(fd.get(), bytes.data(), bytes.size(), 0)) return UniqueFd{};
  return fd;
}

// The descriptors the child gets as 0, 1 and 2 (-1: its own, inherited).
struct ChildFiles {
  UniqueFd input;
  UniqueFd output;
  Pipe captured;
  int start_error = 0;
};

ChildFiles child_files(const ProcessSpec& spec) {
  ChildFiles files;
  // Given bytes win over a given path, and the program's own input is used only when neither is
  // set and stdio is inherited.
  if (spec.stdin_bytes) {
    files.input = bytes_file(*spec.stdin_bytes);
  } else if (spec.stdin_path || !spec.inherit_stdio) {
    files.input =
        UniqueFd(::open(spec.stdin_path.value_or("/dev/null").c_str(), O_RDONLY | O_CLOEXEC));
  } else {
    files.input = UniqueFd(::dup(STDIN_FILENO));
  }
  if (!files.input) {
    files.start_error = errno;
    return files;
  }
  if (spec.capture_output) {
    if (!files.captured.open()) files.start_error = errno;
  } else if (!spec.inherit_stdio) {
    files.output = UniqueFd(::open(spec.output_path.value_or("/dev/null").c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!files.output) files.start_error = errno;
  }
  return files;
}

// The terminal modes of the program's terminal, put back after the child whatever it did.
class TerminalModes {
 public:
  TerminalModes() {
    // The first descriptor that is a terminal serves, so the modes are saved even when standard
    // input is redirected. With none, fd_ stays -1 and nothing is restored.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (::isatty(fd) == 1 && ::tcgetattr(fd, &modes_) == 0) {
        fd_ = fd;
        return;
      }
    }
  }
  ~TerminalModes() {
    if (fd_ >= 0) (void)::tcsetattr(fd_, TCSANOW, &modes_);
  }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

 private:
  int fd_ = -1;
  termios modes_{};
};

// dup2 onto itself would keep the close-on-exec flag.
bool move_to(int fd, int target) {
  if (fd != target) return ::dup2(fd, target) >= 0;
  return ::fcntl(fd, F_SETFD, 0) == 0;
}

// In the child after fork: only async-signal-safe calls, then exec; a failure's errno goes
// back through `report`.
[[noreturn]] void become_child(const ProcessSpec& spec, const ChildFiles& files,
                               const ConfinementRules& rules, const char* program,
                               char* const* argv, char* const* envp, int report) {
  int error = 0;
  if (!spec.inherit_stdio && ::setsid() < 0) error = errno;
  const int output = files.captured.write_end ? files.captured.write_end.get() : files.output.get();
  if (error == 0 && !move_to(files.input.get(), STDIN_FILENO)) error = errno;
  if (error == 0 && output >= 0 &&
      (!move_to(output, STDOUT_FILENO) || !move_to(output, STDERR_FILENO)))
    error = errno;
  if (error == 0 && !spec.working_dir.empty() && ::chdir(spec.working_dir.c_str()) != 0)
    error = errno;
  // A user namespace with it, so that no privilege is needed; the user's files stay its own.
  if (error == 0 && spec.private_network) (void)::unshare(CLONE_NEWUSER | CLONE_NEWNET);
  if (error == 0 && !rules.apply()) error = errno != 0 ? errno : EPERM;
  if (error == 0) {
    ::execve(program, argv, envp);
    error = errno;
  }
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

int exit_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by signal 9 gives 137, the same value as a plain exit with 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A child in a session of its own is killed with everything it started.
int wait_for(pid_t pid, int timeout_seconds, bool own_group) {
  int status = 0;
  if (timeout_seconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      // Reaching the deadline does not leave the loop: it goes on until waitpid has collected the
      // killed child, so no zombie remains.
      if (std::chrono::steady_clock::now() >= deadline) ::kill(own_group ? -pid : pid, SIGKILL);
      ::usleep(20000);
    }
    return exit_code(status);
  }
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
    // Again, in case the signal came before the child had made its session.
    if (own_group && passed_on != 0) ::kill(-pid, passed_on);
  }
  return exit_code(status);
}

// Reads `fd` to its end, or until more than `limit` bytes came; then `cut` is set and `out`
// keeps the first `limit`.
std::string drain(int fd, std::optional<std::size_t> limit, bool& cut) {
  std::string out;
  char buffer[4096];
  for (;;) {
    const auto got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
    if (limit && out.size() > *limit) {
      out.resize(*limit);
      cut = true;
      break;
    }
  }
  return out;
}

// The errno a child reported before exec, or 0 when exec succeeded (the pipe closed).
int start_report(int fd) {
  int error = 0;
  for (;;) {
    const auto got = ::read(fd, &error, sizeof error);
    if (got < 0 && errno == EINTR) continue;
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
  }
}

// A name with "/" is taken as is; others are looked up in the folders of `search` (a PATH
// value; unset: the usual system folders).
std::optional<std::string> find_on(std::string_view name,
                                   const std::optional<std::string>& search) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    return is_executable(path) ? std::optional(path) : std::nullopt;
  }
  std::string_view dirs = search ? std::string_view(*search) : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = '.';
    const auto candidate = dir + "/" + std::string(name);
    if (is_executable(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

void pass_interrupts_to_children() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // The flags stay zero, without SA_RESTART, so a signal breaks off a blocking waitpid with
    // EINTR and wait_for gets to send it on again.
    struct sigaction action {};
    action.sa_handler = pass_on_or_end;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

int interrupt_passed_on() {
  return passed_on;
}

std::optional<std::string> find_program(std::string_view name) {
  const char* search = std::getenv("PATH");
  return find_on(name, search != nullptr ? std::optional<std::string>(search) : std::nullopt);
}

std::optional<std::string> find_program(std::string_view name, const ProcessEnvironment& env) {
  return find_on(name, env.get("PATH"));
}

ProcessResult run_process(const ProcessSpec& spec) {
  ProcessResult result;
  const auto program = spec.argv.empty() ? std::nullopt
                       : spec.environment_base != nullptr
                           ? find_program(spec.argv[0], *spec.environment_base)
                           : find_program(spec.argv[0]);
  if (!program) {
    result.start_error = ENOENT;
    return result;
  }
  ChildFiles files = child_files(spec);
  Pipe report;
  if (files.start_error == 0 && !report.open()) files.start_error = errno;
  if (files.start_error != 0) {
    result.start_error = files.start_error;
    return result;
  }
  const ConfinementRules rules =
      spec.confinement ? ConfinementRules::make(*spec.confinement) : ConfinementRules{};
  auto argv = spec.argv;
  auto env = merged_environment(spec);
  auto argv_pointers = pointers(argv);
  auto env_pointers = pointers(env);
  const TerminalModes terminal;
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.start_error = errno;
    return result;
  }
  if (pid == 0) {
    become_child(spec, files, rules, program->c_str(), argv_pointers.data(), env_pointers.data(),
                 report.write_end.get());
  }
  if (!spec.inherit_stdio) waited_session = pid;
  report.write_end.reset();
  files.captured.write_end.reset();
  if (spec.capture_output) {
    result.output = drain(files.captured.read_end.get(), spec.output_limit, result.output_cut);
    if (result.output_cut) ::kill(spec.inherit_stdio ? pid : -pid, SIGKILL);
    files.captured.read_end.reset();
  }
  const int error = start_report(report.read_end.get());
  const int status = wait_for(pid, spec.timeout_seconds, !spec.inherit_stdio);
  waited_session = 0;
  if (error != 0) {
    result.start_error = error;
    result.output.clear();
    return result;
  }
  result.exit_status = status;
  return result;
}

}  // namespace tarnix::host
