// The real binary in tmux at 80 x 25: start on a small edition, look a product up by name, page,
// leave, and find the terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "testkit/program_harness.h"
#include "testkit/tmux_session.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

class TempEdition {
 public:
  TempEdition() {
    std::string pattern = (fs::temp_directory_path() / "tarnix-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    testkit::write_edition(
        dir_, {.products = {{.name = "Alpha Arc", .catname = "ALPHA"},
                            {.name = "Beta Game", .type = "GAM", .catname = "BETA"},
                            {.name = "Chess Pro", .type = "GAM", .catname = "CHESS"}}});
  }
  ~TempEdition() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

TEST(ProgramEndToEnd, LookUpByNamePageAndLeave) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempEdition edition;
  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  // The shell reports the exit status and whether the terminal is back in line mode with echo.
  const std::string script = "'" + binary + "' --home '" + edition.dir().string() +
                             "'; echo \"EXIT=$?\"; stty -a | tr ' ' '\\n' | grep -x -e icanon "
                             "-e -icanon -e echo -e -echo | tr '\\n' ' '; echo; sleep 60";
  testkit::TmuxSession::Options options;
  options.environment["TARNIX_DRIVES"] = "";
  testkit::TmuxSession tmux({"/bin/sh", "-c", script}, options);

  ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("Tarnix Product Directory"), std::string::npos);
  tmux.type("1");
  ASSERT_TRUE(tmux.wait_for_text("Enter first few letters of the program's name:"));
  tmux.type("bet");
  tmux.press("Enter");
  ASSERT_TRUE(tmux.wait_for_text("Beta Game")) << tmux.screen();
  tmux.press("PageDown");
  ASSERT_TRUE(tmux.wait_for_text("Chess Pro")) << tmux.screen();
  tmux.press("Escape");
  ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
  tmux.press("Escape");
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_text("icanon echo")) << tmux.screen();
  EXPECT_EQ(tmux.screen().find("Enter selection:"), std::string::npos) << tmux.screen();
}

// The shell line that runs the program on `edition` with `arguments` and then reports its exit
// status and whether the terminal is back in line mode with echo.
std::string program_then_status(const TempEdition& edition, const std::string& arguments) {
  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  return "'" + binary + "' --home '" + edition.dir().string() + "' " + arguments +
         "; echo \"EXIT=$?\"; stty -a | tr ' ' '\\n' | grep -x -e icanon "
         "-e -icanon -e echo -e -echo | tr '\\n' ' '; echo; sleep 60";
}

// At 80 x 24 (the default of many terminal emulators) the program says what it needs, and Esc,
// q or Ctrl+C leave it with the terminal restored.
TEST(ProgramEndToEnd, ATerminalTooSmallIsLeftWithEscQOrCtrlC) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempEdition edition;
  testkit::TmuxSession::Options options;
  options.height = 24;
  options.environment["TARNIX_DRIVES"] = "";
  for (const char* key : {"Escape", "q", "C-c"}) {
    testkit::TmuxSession tmux({"/bin/sh", "-c", program_then_status(edition, "")}, options);
    ASSERT_TRUE(tmux.wait_for_text("It has 80 x 24 now.")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("press Esc, q or Ctrl+C to leave"), std::string::npos);
    tmux.press(key);
    ASSERT_TRUE(tmux.wait_for_text("EXIT=1")) << key << "\n" << tmux.screen();
    EXPECT_NE(tmux.screen().find("tarnix: the terminal has 80 x 24 characters"),
              std::string::npos)
        << tmux.screen();
    ASSERT_TRUE(tmux.wait_for_text("icanon echo")) << key << "\n" << tmux.screen();
  }
}

// With the monochrome set the highlight (the menu's title) is bright and underlined.
TEST(ProgramEndToEnd, MonochromeHighlightIsUnderlined) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempEdition edition;
  testkit::TmuxSession::Options options;
  options.environment["TARNIX_DRIVES"] = "";
  for (const char* argument : {"/M", "/m"}) {
    testkit::TmuxSession tmux({"/bin/sh", "-c", program_then_status(edition, argument)}, options);
    ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
    const std::string shown = tmux.screen_with_attributes();
    const auto title = shown.find("Tarnix Product Directory");
    ASSERT_NE(title, std::string::npos) << shown;
    EXPECT_EQ(shown.rfind("\x1b[1;4m", title), title - 6) << argument << ": " << shown.substr(0, 300);
    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  }
}

// True while a report's index or file is being written: their temporary files exist.
bool report_under_way(const fs::path& dir) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("TEMP.NTX.tmp-") || name.starts_with("TYPELIST.TXT.tmp-")) return true;
  }
  return false;
}

// A report on a large table shows its progress while it is written. The program is stopped
// while the report's work is under way, so however slow the machine, the terminal then shows
// only what the program had sent by that moment: its message must be there.
TEST(ProgramEndToEnd, AReportOnALargeTableShowsItsProgressWhileItRuns) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempEdition edition;
  const std::string sample = std::string(TARNIX_BINARY_DIR) + "/tools/tarnix-sample";
  ASSERT_EQ(std::system(("'" + sample + "' --out '" + edition.dir().string() +
                         "' --products 100000 --no-library >/dev/null 2>&1")
                            .c_str()),
            0);
  testkit::TmuxSession::Options options;
  options.environment["TARNIX_DRIVES"] = "";
  testkit::TmuxSession tmux({"/bin/sh", "-c", program_then_status(edition, "")}, options);
  ASSERT_TRUE(tmux.wait_for_text("Enter selection:", std::chrono::minutes(5))) << tmux.screen();
  tmux.type("0");
  ASSERT_TRUE(tmux.wait_for_text("Files by disk number")) << tmux.screen();
  const pid_t program = tmux.program_pid();
  ASSERT_GT(program, 0);
  // A fast machine may finish the report between two looks at the folder; then it is asked for
  // again. The key is typed again while nothing happens, as a menu drops keys typed before it
  // waits.
  const fs::path report = edition.dir() / "TYPELIST.TXT";
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    fs::remove(report);
    const auto start = std::chrono::steady_clock::now();
    auto next_key = start;
    while (!caught && !fs::exists(report) &&
           std::chrono::steady_clock::now() < start + std::chrono::minutes(2)) {
      if (std::chrono::steady_clock::now() >= next_key) {
        tmux.type("1");
        next_key += std::chrono::seconds(5);
      }
      if (report_under_way(edition.dir())) {
        ::kill(program, SIGSTOP);
        caught = report_under_way(edition.dir());
        if (!caught) ::kill(program, SIGCONT);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (caught) {
      const bool shown =
          tmux.wait_for_text("Writing report to file \"Typelist.txt\"", std::chrono::seconds(30));
      ::kill(program, SIGCONT);
      EXPECT_TRUE(shown) << tmux.screen();
      // The reports menu is drawn again when the report is done.
      ASSERT_TRUE(tmux.wait_for_text("Enter selection:", std::chrono::minutes(5)))
          << tmux.screen();
      EXPECT_TRUE(fs::exists(report));
    }
  }
  EXPECT_TRUE(caught) << "the report was never seen at work";
}

}  // namespace
}  // namespace tarnix
