#include "program/title_box.h"

#include <gtest/gtest.h>

#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"

namespace tarnix::menu {
namespace {

struct TitleBoxTest : ::testing::Test {
  table::Engine engine;
  screen::HeadlessBackend backend;
  screen::Screen screen{backend};
};

TEST_F(TitleBoxTest, CentringRule) {
  struct Case {
    std::size_t length;
    int column;
  };
  // 40 - length / 2 with the fraction dropped: odd lengths lean left (1 at 39, 3 at 38).
  const Case cases[] = {{1, 39}, {2, 39}, {3, 38}, {4, 38}, {79, 0}, {80, 0}, {82, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(center_column(std::string(c.length, 'x')), c.column) << c.length;
    EXPECT_EQ(center(std::string(c.length, 'x')), c.column) << c.length;
  }
}

TEST_F(TitleBoxTest, CenterWritesOnTheRowAndReturnsZero) {
  screen.set_colour("+gr/b");
  EXPECT_EQ(center(screen, 5, "abc"), 0);
  EXPECT_EQ(screen.text_at(5, 37, 5), " abc ");
  EXPECT_EQ(screen.attribute_at(5, 38), 0x1E);
  EXPECT_EQ(center(screen, 6, std::string(82, 'y')), 0);  // wider than the screen: cut
  EXPECT_EQ(screen.row_text(6), std::string(80, 'y'));
}

// The box closes the title area of the double frame: T-pieces where its bottom edge meets the
// frame's sides, the inside left as it was.
TEST_F(TitleBoxTest, JoinsTheFrame) {
  for (const int lines : {1, 2}) {
    screen.clear();
    screen.box(0, 0, 24, 79, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
    screen.say(1, 5, "title text");
    titlebox(screen, lines);
    const int bottom = lines + 1;
    EXPECT_EQ(screen.row_text(0), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(screen.row_text(bottom), "\xCC" + std::string(78, '\xCD') + "\xB9");
    EXPECT_EQ(screen.text_at(1, 0, 15), "\xBA    title text");
    EXPECT_EQ(screen.text_at(1, 79, 1), "\xBA");
    EXPECT_EQ(screen.text_at(bottom + 1, 0, 1), "\xBA");
    EXPECT_EQ(screen.row_text(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  }
}

}  // namespace
}  // namespace tarnix::menu
