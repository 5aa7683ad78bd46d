#include "reports/about_screen.h"

#include <gtest/gtest.h>

#include "testkit/program_harness.h"

namespace tarnix::reports {
namespace {

TEST(AboutScreen, PlacesTheTextsAndWaitsForAKey) {
  testkit::ProgramHarness h;
  ASSERT_FALSE(h.start().program_ended);
  h.keys("x");
  EXPECT_FALSE(h.call([&] { custhelp(h.run()); }).keys_ran_out);
  // 40 - (24 + 4) / 2 = 26: the title with a blank on each side, over the frame's top line.
  EXPECT_EQ(h.text_at(0, 25, 28), "\xCD Tarnix Product Directory \xCD");
  const int hi = h.attribute(0, 27);
  EXPECT_NE(hi, h.attribute(2, 40));
  EXPECT_EQ(h.attribute(1, 40), hi);  // the banner
  EXPECT_EQ(h.text_at(1, 0, 1), "\xBA");
  for (int row : {2, 3, 4, 5, 6, 7}) {  // centred: as much room on the left as on the right
    const std::string inner = h.row(row).substr(1, 78);
    const auto left = inner.find_first_not_of(' ');
    const auto right = 77 - inner.find_last_not_of(' ');
    EXPECT_LE(left > right ? left - right : right - left, 1u) << row;
  }
  for (int row = 8; row <= 22; ++row) {
    const bool empty = h.row(row).substr(1, 78) == std::string(78, ' ');
    EXPECT_EQ(empty, row == 16) << row;
  }
  EXPECT_EQ(h.text_at(23, 15, 29), "Strike any key to continue...");
  EXPECT_EQ(h.attribute(23, 15), hi);
}

}  // namespace
}  // namespace tarnix::reports
