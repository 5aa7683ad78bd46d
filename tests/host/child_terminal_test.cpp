// Child programs on a real terminal: one without the terminal cannot prompt on it (unzip
// asking for a password fails at once), and whatever a child does, the terminal's modes are
// those from before it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/process.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// In the child of forkpty, with the pseudo terminal as its controlling terminal and standard
// streams: each failed check sets a bit of the exit code.
int checks_on_the_terminal(const std::string& dir) {
  termios raw{};
  ::tcgetattr(STDIN_FILENO, &raw);
  ::cfmakeraw(&raw);  // as the screen keeps it: no echo, no line editing
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  termios before{};
  ::tcgetattr(STDIN_FILENO, &before);
  int failed = 0;

  ProcessSpec prompt;  // a child that asks on /dev/tty and waits for an answer
  prompt.argv = {"/bin/sh", "-c", "stty echo </dev/tty && read answer </dev/tty"};
  if (run_process(prompt).exit_status == 0) failed |= 1;

  ProcessSpec sharing;  // a child on the terminal that changes its modes
  sharing.argv = {"stty", "sane"};
  sharing.inherit_stdio = true;
  run_process(sharing);
  termios after{};
  ::tcgetattr(STDIN_FILENO, &after);
  if (!same_modes(before, after)) failed |= 2;

  Dos dos(DriveMap::parse("D=" + dir + "/ed;Z=" + dir + "/lib"));
  dos.setdrv("D:");
  EXPECT_TRUE(dos.cd("\\GAME").ok());
  RecordingConsole console;
  CommandInterpreter interpreter(dos, console, Emulator(EmulatorSettings{{"/nonexistent"}}));
  (void)interpreter.run("unzip z:\\secret >nul");  // a password-protected member
  if (interpreter.errorlevel() == 0 || std::filesystem::exists(dir + "/ed/GAME/DOC.TXT"))
    failed |= 4;
  ::tcgetattr(STDIN_FILENO, &after);
  if (!same_modes(before, after)) failed |= 8;
  return failed;
}

TEST(ChildPrograms, NeverWaitOnTheTerminalAndLeaveItsModesAsTheyWere) {
  if (!find_program("zip") || !find_program("unzip")) GTEST_SKIP() << "zip or unzip missing";
  TempDir tmp;
  std::filesystem::create_directories(tmp / "ed/GAME");
  std::filesystem::create_directories(tmp / "lib");
  testing::write_host_file(tmp / "lib/DOC.TXT", "read me\r\n");
  ASSERT_EQ(testing::run_tool(
                {"zip", "-q", "-j", "-P", "secret", tmp / "lib/SECRET.ZIP", tmp / "lib/DOC.TXT"})
                .status,
            0);
  std::filesystem::remove(tmp / "lib/DOC.TXT");

  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) ::_exit(checks_on_the_terminal(tmp.path()));
  // Read what reaches the terminal, so nothing blocks on it, until the child ends or waits.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    char buffer[256];
    if (::poll(&ready, 1, 50) > 0 && ::read(terminal, buffer, sizeof buffer) < 0) ::usleep(50000);
  }
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    FAIL() << "a child program waited on the terminal";
  }
  ::close(terminal);
  ASSERT_TRUE(WIFEXITED(status));
  const int failed = WEXITSTATUS(status);
  EXPECT_EQ(failed & 1, 0) << "a child without the terminal could prompt on it";
  EXPECT_EQ(failed & 2, 0) << "a child's change of the terminal modes stayed";
  EXPECT_EQ(failed & 4, 0) << "an encrypted member did not fail the unpacking";
  EXPECT_EQ(failed & 8, 0) << "unzip changed the terminal modes";
}

}  // namespace
}  // namespace tarnix::host
