// The real binary with every thread start refused, as a process limit or short memory refuses
// it: the index builds at start-up and on request, the free-text search, the scripting
// commands' scans and the list view's queries all finish on the calling thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/temp_dir.h"
#include "testkit/tmux_session.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARNIX_NO_PRELOAD 1  // a sanitizer's run-time must be the first library loaded
#endif

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

class RefusedThreads : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef TARNIX_NO_PRELOAD
    GTEST_SKIP() << "no preloading under a sanitizer";
#endif
    // Large enough that every scan splits its work into several parts.
    const std::string sample = std::string(TARNIX_BINARY_DIR) + "/tools/tarnix-sample";
    ASSERT_EQ(std::system(("'" + sample + "' --out '" + edition().string() +
                           "' --products 40000 --no-library >/dev/null 2>&1")
                              .c_str()),
              0);
  }
  fs::path edition() const {
    return dir_ / "ed";
  }
  fs::path log() const {
    return dir_ / "refused.log";
  }
  std::string environment() const {
    return "LD_PRELOAD='" + std::string(TARNIX_REFUSE_THREADS) + "' TARNIX_REFUSED_THREADS='" +
           log().string() + "' TARNIX_DRIVES= HOME='" + (dir_ / "home").string() +
           "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' XDG_CACHE_HOME='" +
           (dir_ / "cache").string() + "' XDG_CONFIG_HOME='" + (dir_ / "config").string() +
           "' XDG_STATE_HOME='" + (dir_ / "state").string() + "' ";
  }
  std::string binary() const {
    return std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  }

  // Runs a scripting command; its exit status, with standard output in `out`.
  int command(const std::string& arguments, std::string& out) {
    const fs::path file = dir_ / "out.txt";
    const std::string line = environment() + "'" + binary() + "' --home '" + edition().string() +
                             "' " + arguments + " >'" + file.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    std::FILE* in = std::fopen(file.c_str(), "rb");
    out.clear();
    if (in) {
      for (int c; (c = std::fgetc(in)) != EOF;) out += static_cast<char>(c);
      std::fclose(in);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testkit::TempDir temp_{"tarnix-threads"};
  fs::path dir_ = temp_.path();
};

TEST_F(RefusedThreads, ScriptingCommandsFinishOnTheCallingThread) {
  std::string out;
  EXPECT_EQ(command("reindex", out), 0) << out;
  EXPECT_EQ(command("search --text GAME", out), 0) << out;
  EXPECT_NE(out.find("\nWOB00001 "), std::string::npos) << out.substr(0, 500);
  EXPECT_EQ(command("search game", out), 0) << out;
  EXPECT_EQ(command("export csv -o '" + (dir_ / "all.csv").string() + "'", out), 0) << out;
  EXPECT_GT(fs::file_size(dir_ / "all.csv"), 1000000u);
  EXPECT_TRUE(fs::exists(log())) << "no thread was asked for: the test proves nothing";
}

TEST_F(RefusedThreads, ScreensFinishOnTheCallingThread) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  const std::string start =
      environment() + "'" + binary() + "' --home '" + edition().string() + "'";
  {  // start-up builds the indexes; then the free-text search
    testkit::TmuxSession tmux({"/bin/sh", "-c", start + "; echo EXIT=$?; sleep 60"});
    ASSERT_TRUE(tmux.wait_for_text("Enter selection:", seconds(60))) << tmux.screen();
    tmux.type("8");
    ASSERT_TRUE(tmux.wait_for_text("Enter text to search for:")) << tmux.screen();
    tmux.type("game");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_text("<PgDn>-Next", seconds(30))) << tmux.screen();
    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  }
  {  // the list view's queries
    testkit::TmuxSession tmux({"/bin/sh", "-c", start + " browse; echo EXIT=$?; sleep 60"});
    ASSERT_TRUE(tmux.wait_for_text("Find:", seconds(30))) << tmux.screen();
    tmux.type("game");
    ASSERT_TRUE(tmux.wait_for_text(" found", seconds(30))) << tmux.screen();
    tmux.press("Escape");
    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  }
  EXPECT_TRUE(fs::exists(log())) << "no thread was asked for: the test proves nothing";
}

}  // namespace
}  // namespace tarnix
