// The real binary in tmux at 80 x 25: start on a small edition, look a product up by name, page,
// leave, and find the terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"
#include "testkit/tmux_session.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

class TempEdition {
 public:
  TempEdition() {
    testkit::write_edition(
        dir_, {.products = {{.name = "Alpha Arc", .catname = "ALPHA"},
                            {.name = "Beta Game", .type = "GAM", .catname = "BETA"},
                            {.name = "Chess Pro", .type = "GAM", .catname = "CHESS"}}});
  }
  const fs::path& dir() const { return dir_; }

 private:
  testkit::TempDir tmp_{"tarnix-e2e"};
  fs::path dir_ = tmp_.path();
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
    EXPECT_NE(tmux.screen().find("tarnix: the terminal has 80 x 24 characters"), std::string::npos)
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
    EXPECT_EQ(shown.rfind("\x1b[1;4m", title), title - 6)
        << argument << ": " << shown.substr(0, 300);
    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  }
}

// One entry of the reports menu: its key, whether it asks which products to take, its message,
// and the file it writes. Its work is under way while the temporary file of its index or of
// its file exists.
struct ReportRoute {
  const char* key;
  bool asks;
  const char* message;
  const char* file;
  bool builds_index;
};

bool under_way(const fs::path& dir, const ReportRoute& route) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(std::string(route.file) + ".tmp-")) return true;
    if (route.builds_index && name.starts_with("TEMP.NTX.tmp-")) return true;
  }
  return false;
}

// kill() returns before the program has stopped; it may still run a little on another core.
// Waits until the system shows it stopped, so a check made afterwards sees where it stands.
bool stopped(pid_t program) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The reports and conversions on a large table show their message while they work. The program
// is stopped while the work is under way, so however slow the machine, the terminal then shows
// only what the program had sent by that moment: the message must be there.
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
  const ReportRoute routes[] = {
      {"1", false, "Writing report to file \"Typelist.txt\"", "TYPELIST.TXT", true},
      {"2", true, "Creating report by disk number to file \"DISKLIST.TXT\"", "DISKLIST.TXT", true},
      {"3", true, "Creating columnar ASCII format file \"DATABASE.COL\"", "DATABASE.COL", false},
      {"4", true, "Copying database to delimited file \"DATABASE.DEL\"", "DATABASE.DEL", false},
  };
  for (const ReportRoute& route : routes) {
    SCOPED_TRACE(route.file);
    const fs::path file = edition.dir() / route.file;
    // A fast machine may finish the work between two looks at the folder; then it is asked
    // for again. Keys are typed again while nothing happens, as a prompt drops keys typed
    // before it waits.
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
      fs::remove(file);
      const auto start = std::chrono::steady_clock::now();
      auto next_key = start;
      while (!caught && !fs::exists(file) &&
             std::chrono::steady_clock::now() < start + std::chrono::minutes(2)) {
        if (std::chrono::steady_clock::now() >= next_key) {
          const std::string shown = tmux.screen();
          if (route.asks && shown.find("or all products (A)?") != std::string::npos) {
            tmux.type("A");
          } else if (shown.find("Enter selection:") != std::string::npos) {
            tmux.type(route.key);
          }
          next_key += std::chrono::milliseconds(500);
        }
        if (under_way(edition.dir(), route)) {
          ::kill(program, SIGSTOP);
          caught = stopped(program) && under_way(edition.dir(), route);
          if (!caught) ::kill(program, SIGCONT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (caught) {
        const bool shown = tmux.wait_for_text(route.message, std::chrono::seconds(30));
        ::kill(program, SIGCONT);
        EXPECT_TRUE(shown) << tmux.screen();
        // The reports menu is drawn again when the work is done.
        ASSERT_TRUE(tmux.wait_for_text("Enter selection:", std::chrono::minutes(5)))
            << tmux.screen();
        EXPECT_TRUE(fs::exists(file));
      }
    }
    EXPECT_TRUE(caught) << "the work was never seen under way";
  }
}

// A fatal open error is repeated on standard error as the screen showed it: the program
// directory's code page 437 letters come out as UTF-8 letters, not as bytes the terminal drops.
TEST(ProgramEndToEnd, AFatalMessageOnStandardErrorKeepsTheLettersOfItsPath) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempEdition edition;
  const fs::path home = edition.dir() /
                        "\xC3\xA9"
                        "dition";  // UTF-8 on the host
  fs::create_directory(home);
  testkit::write_edition(
      home, {.products = {{.name = "Alpha", .catname = "ALPHA"}}, .write_types = false});
  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  const std::string script =
      "'" + binary + "' --home '" + home.string() + "' 2>&1; echo \"EXIT=$?\"; sleep 60";
  testkit::TmuxSession::Options options;
  options.environment["TARNIX_DRIVES"] = "";
  testkit::TmuxSession tmux({"/bin/sh", "-c", script}, options);
  ASSERT_TRUE(tmux.wait_for_text("Retry? (Y/N)")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("\xC3\xA9"
                               "dition\\DB"),
            std::string::npos)
      << tmux.screen();
  tmux.type("N");
  ASSERT_TRUE(tmux.wait_for_text("EXIT=1")) << tmux.screen();
  std::string joined;  // the message is wider than the terminal: its rows joined again
  for (const std::string& row : tmux.rows()) joined += row;
  EXPECT_NE(joined.find("tarnix: Proc GAME line "), std::string::npos) << tmux.screen();
  EXPECT_NE(joined.find("\xC3\xA9"
                        "dition\\DBTYPES.DBF (2)"),
            std::string::npos)
      << tmux.screen();
}

}  // namespace
}  // namespace tarnix
