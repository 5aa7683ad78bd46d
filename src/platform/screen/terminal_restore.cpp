/*
 * Keeps all it needs in one static record, because a signal handler can't be handed an object. The
 * constructor fills the record, arms it and then installs handlers. Fatal signals and exit() both
 * end in restore_now, which gives the terminal back if the record is still armed. A stop gives it
 * back for a while, and a window change puts a byte in a pipe for the reader of resize_fd. The
 * destructor disarms and puts the earlier handlers back.
 */
#include "platform/screen/terminal_restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>

namespace tarnix::screen {
namespace {

// Signal handlers can reach only static storage; this holds the one terminal being restored.
struct RestoreState {
  int fd = -1;
  termios saved{};
  termios program_modes{};
  std::array<char, 256> leave{};
  std::size_t leave_length = 0;
  std::array<char, 256> enter{};
  std::size_t enter_length = 0;
  // Whoever changes this from true to false does the restoring, so a signal followed by exit()
  // restores once.
  std::atomic<bool> armed{false};
  int resize_pipe[2] = {-1, -1};
  struct sigaction old_winch {};
  struct sigaction old_stop {};
  std::array<struct sigaction, 9> old_fatal{};
  // Marks the entries of old_fatal that hold a real earlier action; the destructor puts back just
  // those.
  std::array<bool, 9> installed{};
};

// Signals that end the program: the terminal is restored, then the signal takes its course.
// The crash signals are taken only when nobody else (a sanitizer) handles them already.
constexpr std::array<int, 9> kFatalSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                              SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
// Index of SIGSEGV in kFatalSignals; entries 0 to 4 are taken over whatever handler they had.
constexpr std::size_t kFirstCrashSignal = 5;

RestoreState g_restore;  // NOLINT: signal handlers need static state
// Outlives each TerminalRestore, since atexit hooks can't be removed; a second object must not
// register another.
bool g_exit_hook_installed = false;

void write_bytes(int fd, const char* bytes, std::size_t length) {
  if (length == 0) return;
  [[maybe_unused]] const auto written = write(fd, bytes, length);
}

void leave_terminal() {
  write_bytes(g_restore.fd, g_restore.leave.data(), g_restore.leave_length);
  tcsetattr(g_restore.fd, TCSANOW, &g_restore.saved);
}

void restore_now() {
  if (g_restore.armed.exchange(false)) leave_terminal();
}

// The signal is blocked while its handler runs, so the raised one takes effect on return, with the
// default action: the parent sees a death by that signal.
void on_fatal_signal(int signal_number) {
  restore_now();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// The pipe doesn't block, so when it is full the byte is dropped, and the bytes already waiting
// still wake the reader.
void on_resize(int) {
  write_bytes(g_restore.resize_pipe[1], "\1", 1);
}

void install(int signal_number, void (*handler)(int), struct sigaction* old);

// Stopped from outside (job control): the terminal is given back while the program is stopped
// and taken again, redrawn in full through the resize pipe, when it continues.
void on_stop(int) {
  // Read once before stopping: when disarmed, the terminal is neither given back nor taken again.
  const bool armed = g_restore.armed.load();
  if (armed) leave_terminal();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // SIGTSTP is blocked inside its own handler; without this the raise would stay pending and the
  // lines below would run before the stop.
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);  // the process stops here until SIGCONT
  // The null keeps old_stop as the constructor saved it, for the destructor.
  install(SIGTSTP, on_stop, nullptr);
  if (!armed) return;
  tcsetattr(g_restore.fd, TCSANOW, &g_restore.program_modes);
  write_bytes(g_restore.fd, g_restore.enter.data(), g_restore.enter_length);
  on_resize(0);
}

void install(int signal_number, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, old);
}

}  // namespace

namespace {

std::size_t keep(const std::string& sequence, std::array<char, 256>& store) {
  const std::size_t length = std::min(sequence.size(), store.size());
  std::copy_n(sequence.begin(), length, store.begin());
  return length;
}

}  // namespace

TerminalRestore::TerminalRestore(int fd, const termios& saved, std::string leave_sequence,
                                 std::string enter_sequence, bool handle_signals)
    : handle_signals_(handle_signals) {
  g_restore.fd = fd;
  g_restore.saved = saved;
  // Read here, so the caller must have set the program's modes before constructing.
  tcgetattr(fd, &g_restore.program_modes);
  g_restore.leave_length = keep(leave_sequence, g_restore.leave);
  g_restore.enter_length = keep(enter_sequence, g_restore.enter);
  if (pipe2(g_restore.resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_restore.resize_pipe[0] = g_restore.resize_pipe[1] = -1;
  }
  g_restore.armed = true;
  if (!g_exit_hook_installed) {
    std::atexit(restore_now);
    g_exit_hook_installed = true;
  }
  install(SIGWINCH, on_resize, &g_restore.old_winch);
  if (handle_signals_) {
    install(SIGTSTP, on_stop, &g_restore.old_stop);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
      struct sigaction current {};
      // A null new action just asks for the present one.
      sigaction(kFatalSignals[i], nullptr, &current);
      if (i >= kFirstCrashSignal && current.sa_handler != SIG_DFL) continue;
      install(kFatalSignals[i], on_fatal_signal, &g_restore.old_fatal[i]);
      g_restore.installed[i] = true;
    }
  }
}

TerminalRestore::~TerminalRestore() {
  // Disarmed first, and the terminal itself is left as it is. The handlers go before the pipe is
  // closed, so on_resize can't write to a closed descriptor.
  g_restore.armed = false;
  sigaction(SIGWINCH, &g_restore.old_winch, nullptr);
  if (handle_signals_) sigaction(SIGTSTP, &g_restore.old_stop, nullptr);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (g_restore.installed[i]) sigaction(kFatalSignals[i], &g_restore.old_fatal[i], nullptr);
    g_restore.installed[i] = false;
  }
  for (int& end : g_restore.resize_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void TerminalRestore::set_armed(bool armed) {
  g_restore.armed = armed;
}

int TerminalRestore::resize_fd() const {
  return g_restore.resize_pipe[0];
}

}  // namespace tarnix::screen
