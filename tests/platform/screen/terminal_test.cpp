// The terminal backend through a real terminal: the demo program in tmux.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testkit/temp_dir.h"
#include "testkit/tmux_session.h"

namespace tarnix::screen {
namespace {

using testkit::TmuxSession;

// Runs the demo program inside tmux and judges it from outside: by the text tmux shows, the key
// codes in the log file, the exit status and tmux's alternate_on flag. The flag is 1 while the
// program holds the full screen and 0 once it has given the terminal back.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no test has to check for tmux itself.
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    log_ = dir_ / "keys.txt";
  }

  // The log path has to stay the first argument and extra ones follow it, because the demo looks
  // for --own-group in second place.
  std::unique_ptr<TmuxSession> start(TmuxSession::Options options = {},
                                     std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {SCREEN_DEMO_PATH, log_.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return std::make_unique<TmuxSession>(argv, options);
  }

  // Call it after the program has ended if the whole log is wanted. Each start of the demo opens
  // the file anew, so codes of an earlier session do not add up.
  std::vector<int> logged_codes() {
    std::ifstream in(log_);
    std::vector<int> codes;
    for (int code = 0; in >> code;) codes.push_back(code);
    return codes;
  }

  testkit::TempDir dir_{"tarnix-keys"};  // the key log and the error output, removed after
  std::filesystem::path log_;
};

TEST_F(TerminalTest, KeysArriveAsDosCodesUnderSeveralTerminalTypes) {
  for (const char* terminal : {"tmux-256color", "xterm-256color", "screen", "linux"}) {
    TmuxSession::Options options;
    options.terminal = terminal;
    auto session = start(options);
    // Waits for the first screen before sending keys, so that they reach a program that is already
    // reading them.
    ASSERT_TRUE(session->wait_for_text("Screen demo")) << terminal << "\n" << session->screen();
    EXPECT_EQ(session->rows()[0].rfind("╔══", 0), 0u) << terminal;
    session->type("╚");
    for (const char* name :
         {"Down", "Up", "Home", "End", "PageDown", "C-Left", "F1", "Enter", "Escape"}) {
      session->press(name);
    }
    ASSERT_EQ(session->wait_for_exit(), 0) << terminal;
    // The typed ╚ comes first as 200, its code page 437 number and not its UTF-8 bytes. The named
    // keys follow in the order pressed, from Down as 24 to Escape as 27, which ends the demo.
    const std::vector<int> expected = {200, 24, 5, 1, 6, 3, 26, 28, 13, 27};
    EXPECT_EQ(logged_codes(), expected) << terminal;
    EXPECT_EQ(session->query("#{alternate_on}"), "0") << "full-screen mode left";
  }
}

TEST_F(TerminalTest, TooSmallTerminalGetsAMessageUntilResizedAndKeysWait) {
  TmuxSession::Options options;
  // Smaller than the 80 x 25 the demo's frame fills, in both directions.
  options.width = 40;
  options.height = 20;
  auto session = start(options);
  ASSERT_TRUE(session->wait_for_text("It has 40 x 20 now.")) << session->screen();
  EXPECT_EQ(session->rows()[0], "This program needs a terminal of at");
  session->type("1y");  // typed blind: dropped (Esc, q and Ctrl+C would leave)
  session->press("Up");
  session->resize(80, 25);
  ASSERT_TRUE(session->wait_for_text("Screen demo")) << session->screen();
  // The lower left corner in row 24 shows that the whole frame was drawn after the resize, not
  // just its top.
  EXPECT_EQ(session->rows()[24].rfind("╚", 0), 0u) << session->screen();
  session->type("x");
  ASSERT_TRUE(session->wait_for_text("Key code: 120")) << session->screen();
  session->press("Escape");
  EXPECT_EQ(session->wait_for_exit(), 0);
  // Neither 1, y nor Up may appear: keys typed while the message stood are dropped and not kept
  // for later.
  const std::vector<int> expected = {120, 27};
  EXPECT_EQ(logged_codes(), expected);
}

TEST_F(TerminalTest, ColoursOrMonochromeWhenNoColorIsSetOrTheTerminalHasNone) {
  TmuxSession::Options empty_no_color;  // set but empty counts as not set
  empty_no_color.environment["NO_COLOR"] = "";
  auto colour = start(empty_no_color);
  ASSERT_TRUE(colour->wait_for_text("Screen demo"));
  // 44 is the ANSI code for a blue background, which the demo's w/b asks for.
  EXPECT_NE(colour->screen_with_attributes().find("44m"), std::string::npos);  // blue background
  colour->press("Escape");
  colour->wait_for_exit();
  colour.reset();
  // NO_COLOR, and a terminal type without colours, give the monochrome rendering.
  TmuxSession::Options no_color;
  no_color.environment["NO_COLOR"] = "1";
  TmuxSession::Options vt100;
  vt100.terminal = "vt100";
  // Both ways must end in the same rendering: no blue background, and reverse video (ESC [ 7 m) in
  // its place.
  for (const auto& options : {no_color, vt100}) {
    auto mono = start(options);
    ASSERT_TRUE(mono->wait_for_text("Screen demo")) << options.terminal;
    const std::string shown = mono->screen_with_attributes();
    EXPECT_EQ(shown.find("44m"), std::string::npos) << options.terminal;
    EXPECT_NE(shown.find("\x1b[7m"), std::string::npos)
        << options.terminal << ": a coloured background shows reversed";
    mono->press("Escape");
    EXPECT_EQ(mono->wait_for_exit(), 0) << options.terminal;
  }
}

// A terminal type that cannot place the cursor, or one the system does not know, gets a
// message naming it and the program ends; no screen is drawn on it blind.
TEST_F(TerminalTest, TerminalTypesWithoutCursorAddressingAreRefusedWithTheirName) {
  for (const char* terminal : {"dumb", "no-such-terminal"}) {
    TmuxSession::Options options;
    options.terminal = terminal;
    const std::string errors = log_.string() + ".err";
    // The shell sends standard error to a file, so the message can be read after the session ends.
    // $0 is the demo and $1 the error file. With exec the demo takes the shell's place, so the
    // exit status is its own.
    auto session = std::make_unique<TmuxSession>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", SCREEN_DEMO_PATH, errors},
        options);
    // 1 is what the demo's main returns after catching an exception, so the refusal ends in an
    // orderly way and not by a signal.
    EXPECT_EQ(session->wait_for_exit(), 1) << terminal;
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find(std::string("terminal type \"") + terminal + "\""), std::string::npos)
        << said;
    EXPECT_EQ(session->screen().find("Screen demo"), std::string::npos) << terminal;
    std::filesystem::remove(errors);
  }
}

TEST_F(TerminalTest, SuspendHandsTheTerminalOverAndResumeRedraws) {
  auto session = start();
  ASSERT_TRUE(session->wait_for_text("Screen demo"));
  session->type("!");
  ASSERT_TRUE(session->wait_for_text("handed over to a child program")) << session->screen();
  // The demo hands the terminal over for only 300 ms, so this has to be asked as soon as its text
  // appears.
  EXPECT_EQ(session->query("#{alternate_on}"), "0");
  // 33 is the code of "!". The line was written to the screen before the handover, so seeing it
  // now shows that resume brought the contents back.
  ASSERT_TRUE(session->wait_for_text("Key code: 33")) << session->screen();
  EXPECT_EQ(session->query("#{alternate_on}"), "1");
  EXPECT_EQ(session->rows()[0].rfind("╔══", 0), 0u) << "redrawn in full";
  session->press("Escape");
  EXPECT_EQ(session->wait_for_exit(), 0);
}

TEST_F(TerminalTest, TerminalIsRestoredWhenTheProgramIsEndedBySignal) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    auto session = start();
    ASSERT_TRUE(session->wait_for_text("Screen demo"));
    // Without this check, the 0 expected at the end would also be met by a program that never took
    // the full screen.
    EXPECT_EQ(session->query("#{alternate_on}"), "1");
    const pid_t pid = session->program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, signal_number), 0);
    // The status still tells which signal ended the program, for example 143 for SIGTERM (128 +
    // 15), although the terminal was restored first.
    EXPECT_EQ(session->wait_for_exit(), 128 + signal_number);
    EXPECT_EQ(session->query("#{alternate_on}"), "0") << signal_number;
  }
}

// The state letter of a process ('T' while stopped).
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name field stands in parentheses and may itself contain blanks or a closing one, so the
  // search is for the last. The state is two places on: in "7 (a) b) T 1" that is the T. A missing
  // or short entry gives '?'.
  const auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

TEST_F(TerminalTest, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  auto session = start({}, {"--own-group"});
  ASSERT_TRUE(session->wait_for_text("Screen demo"));
  const pid_t pid = session->program_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  // The stop takes effect some time after kill returns. Polls every 10 ms for at most two seconds;
  // the check after the loop reports a process that has not stopped by then.
  for (int i = 0; i < 200 && process_state(pid) != 'T'; ++i) usleep(10000);
  EXPECT_EQ(process_state(pid), 'T');
  EXPECT_EQ(session->query("#{alternate_on}"), "0");
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(session->wait_for_text("Screen demo")) << session->screen();
  EXPECT_EQ(session->query("#{alternate_on}"), "1");
  // A redrawn screen alone does not prove that input works again, so a key has to make the round
  // trip too: k is 107.
  session->type("k");
  ASSERT_TRUE(session->wait_for_text("Key code: 107")) << session->screen();
  session->press("Escape");
  EXPECT_EQ(session->wait_for_exit(), 0);
}

TEST_F(TerminalTest, TerminalIsRestoredWhenTheProgramAborts) {
  auto session = start();
  ASSERT_TRUE(session->wait_for_text("Screen demo"));
  session->type("#");
  // The abort raises no exception, so the demo's catch block plays no part in the restoring. The
  // process must still end by SIGABRT and not with an ordinary status.
  EXPECT_EQ(session->wait_for_exit(), 128 + SIGABRT);
  EXPECT_EQ(session->query("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace tarnix::screen
