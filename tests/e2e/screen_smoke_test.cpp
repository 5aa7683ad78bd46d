// The terminal layer end to end: a small program on the terminal backend runs in tmux at
// 80 x 25, draws its frame, takes keys and leaves the terminal as it found it.
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/tmux_session.h"

namespace tarnix {
namespace {

TEST(ScreenSmoke, FramedScreenTakesKeysAndLeavesCleanly) {
  const std::filesystem::path demo = TARNIX_BINARY_DIR "/tests/platform/screen/screen_demo";
  if (!testkit::TmuxSession::available() || !std::filesystem::exists(demo)) {
    GTEST_SKIP() << "needs tmux and " << demo;
  }
  testkit::TmuxSession session({demo.string()});
  ASSERT_TRUE(session.wait_for_text("Screen demo")) << session.screen();
  const auto rows = session.rows();
  EXPECT_EQ(rows[0].rfind("╔═", 0), 0u);
  EXPECT_EQ(rows[24].rfind("╚═", 0), 0u);
  session.type("╚");
  ASSERT_TRUE(session.wait_for_text("Key code: 200")) << session.screen();
  session.press("PageDown");
  ASSERT_TRUE(session.wait_for_text("Key code: 3 ")) << session.screen();
  session.press("Escape");
  EXPECT_EQ(session.wait_for_exit(), 0);
  EXPECT_EQ(session.query("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace tarnix
