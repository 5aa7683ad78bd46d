// Printing and reading README from the reports menu.
#include <gtest/gtest.h>

#include <fstream>

#include "host/dos.h"
#include "platform/screen/keys.h"
#include "reports/reports_menu.h"
#include "testkit/program_harness.h"
#include "testkit/report_editions.h"

namespace tarnix::reports {
namespace {

// The 0x82 byte, the CR LF pairs and the closing 0x1A are there to be lost: a copy that converts
// characters or line ends, or stops at the end mark, no longer compares equal.
const std::string kReadme = "How to use this directory.\r\nPress \x82 keys.\r\n\x1A";

class Readme : public ::testing::Test {
 protected:
  Readme() { EXPECT_FALSE(h.start().program_ended); }
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the menu opens the file.
  void write_readme() { std::ofstream(h.home() / "README", std::ios::binary) << kReadme; }
  testkit::ProgramHarness h;
};

TEST_F(Readme, PrintsTheFileUnchangedWithoutAWait) {
  write_readme();
  const auto printed = h.home() / "printer.out";
  h.run().dos.set_printer(host::Printer::file(printed.string()));
  // 5 prints and R leaves the menu. A wait for a key after printing would swallow R, and the keys
  // would run out.
  h.keys("5R");
  EXPECT_FALSE(h.call([&] { creport(h.run()); }).keys_ran_out);
  EXPECT_EQ(testkit::report_editions::read_bytes(printed), kReadme);
}

TEST_F(Readme, ReadingAndEditingInTheViewerLeavesTheFileAlone) {
  write_readme();
  h.keys("6XYZ{Del}{Esc}R");
  EXPECT_FALSE(h.call([&] { creport(h.run()); }).keys_ran_out);
  EXPECT_EQ(testkit::report_editions::read_bytes(h.home() / "README"), kReadme);
}

TEST_F(Readme, MissingFileIsSaidAndAwaitedForBothActions) {
  for (const char* choice : {"5", "6"}) {
    // Only the choice is queued, so running out of keys shows that the message was waiting for
    // one.
    h.keys(choice);
    EXPECT_TRUE(h.call([&] { creport(h.run()); }).keys_ran_out);
    EXPECT_EQ(h.text_at(5, 5, 61), "Sorry, can't find the README file. Press any key to continue.")
        << choice;
  }
}

TEST_F(Readme, ReadingShowsTheHelpLineAndTheText) {
  write_readme();
  h.keys("6");
  EXPECT_TRUE(h.call([&] { creport(h.run()); }).keys_ran_out);  // waits in the viewer
  // Centred: (80 - 24) / 2 = 28.
  EXPECT_EQ(h.text_at(24, 28, 24), "Press <Esc> key to exit.");
  EXPECT_EQ(h.text_at(1, 0, 26), "How to use this directory.");
}

TEST(ReportsMenu, EnterAloneReturns) {
  testkit::ProgramHarness h;
  ASSERT_FALSE(h.start().program_ended);
  h.keys("{Enter}");
  EXPECT_FALSE(h.call([&] { creport(h.run()); }).keys_ran_out);
  EXPECT_EQ(h.row(15), std::string(80, ' '));  // cleared on the way out
}

}  // namespace
}  // namespace tarnix::reports
