// One whole screen kept as a golden copy: a framed record-like screen with labels, input-field
// colours, a reverse band laid out by the memo-line function and a key line.
#include <gtest/gtest.h>

#include "platform/screen/form.h"
#include "platform/screen/memo_line.h"
#include "screen_fixture.h"
#include "testkit/screen_text.h"

namespace tarnix::screen {
namespace {

TEST(GoldenScreen, RecordLikeScreen) {
  ScreenFixture f;
  Screen& screen = f.screen;
  screen.set_colour("w/b");
  screen.clear();
  screen.box(0, 0, 24, 79, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
  screen.say(0, 28, " Sample Title (c) Nobody ");
  Form form(screen, f.engine);
  screen.say(1, 3, "Name");
  form.show_next("Star Trader                   ");
  screen.say(2, 3, "Vendor ");
  form.show(2, 11, "Quiet Cove Software          ");
  screen.say("Moved, no forwarding address ");
  screen.set_colour("n/w");
  const std::string description =
      "A trading game among the stars.\tBuy low, sell high, and keep your ship in one piece "
      "through pirate space; a very_long_word_without_any_blank_that_must_be_cut_somewhere_"
      "near_the_edge ends it.";
  for (int n = 1; n <= 4; ++n) screen.say(9 + n, 3, memoline(description, 74, n, 4, true));
  screen.say(23, 1,
             " <PgDn>-Next  <PgUp>-Previous  I-Install Program onto Hard Disk  <Esc>-Exit   ");
  form.clear();
  EXPECT_TRUE(testkit::matches_screen_fixture(screen.cells(),
                                              SCREEN_FIXTURES_DIR "/record_like_screen.txt"));
}

}  // namespace
}  // namespace tarnix::screen
