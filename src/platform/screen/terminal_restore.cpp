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
  std::array<char, 256> leave{};
  std::size_t leave_length = 0;
  std::atomic<bool> armed{false};
  int resize_pipe[2] = {-1, -1};
  struct sigaction old_winch {};
  std::array<struct sigaction, 9> old_fatal{};
  std::array<bool, 9> installed{};
};

// Signals that end the program: the terminal is restored, then the signal takes its course.
// The crash signals are taken only when nobody else (a sanitizer) handles them already.
constexpr std::array<int, 9> kFatalSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                              SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
constexpr std::size_t kFirstCrashSignal = 5;

RestoreState g_restore;  // NOLINT: signal handlers need static state
bool g_exit_hook_installed = false;

void restore_now() {
  if (!g_restore.armed.exchange(false)) return;
  if (g_restore.leave_length > 0) {
    [[maybe_unused]] const auto n =
        write(g_restore.fd, g_restore.leave.data(), g_restore.leave_length);
  }
  tcsetattr(g_restore.fd, TCSANOW, &g_restore.saved);
}

void on_fatal_signal(int signal_number) {
  restore_now();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void on_resize(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = write(g_restore.resize_pipe[1], &byte, 1);
}

void install(int signal_number, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, old);
}

}  // namespace

TerminalRestore::TerminalRestore(int fd, const termios& saved, std::string leave_sequence,
                                 bool handle_signals)
    : handle_signals_(handle_signals) {
  g_restore.fd = fd;
  g_restore.saved = saved;
  g_restore.leave_length = std::min(leave_sequence.size(), g_restore.leave.size());
  std::copy_n(leave_sequence.begin(), g_restore.leave_length, g_restore.leave.begin());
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
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
      struct sigaction current {};
      sigaction(kFatalSignals[i], nullptr, &current);
      if (i >= kFirstCrashSignal && current.sa_handler != SIG_DFL) continue;
      install(kFatalSignals[i], on_fatal_signal, &g_restore.old_fatal[i]);
      g_restore.installed[i] = true;
    }
  }
}

TerminalRestore::~TerminalRestore() {
  g_restore.armed = false;
  sigaction(SIGWINCH, &g_restore.old_winch, nullptr);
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
