#include "reports/reports_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen.h"
#include "testkit/program_harness.h"
#include "testkit/screen_text.h"

namespace tarnix::reports {
namespace {

// Frame, title box with the menu's title in HI, the six entries and Return, and the selection
// field showing R.
TEST(ReportsMenu, GoldenScreen) {
  testkit::ProgramHarness h;
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_TRUE(h.call([&] { creport(h.run()); }).keys_ran_out);
  EXPECT_TRUE(testkit::matches_screen_fixture(
      h.run().screen.cells(),
      std::string(TARNIX_SOURCE_DIR) + "/tests/reports/golden/reports_menu.screen"));
}

}  // namespace
}  // namespace tarnix::reports
