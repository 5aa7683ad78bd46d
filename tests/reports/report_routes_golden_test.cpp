// The reports menu's four file choices as the user sees them: the Library/All question, the
// screen in view while the file is written, and the menu they return to, compared with golden
// screens. The files themselves are compared with their golden files in report_files_test.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen.h"
#include "reports/reports_menu.h"
#include "testkit/program_harness.h"
#include "testkit/report_editions.h"
#include "testkit/screen_text.h"

namespace tarnix::reports {
namespace {

struct RouteCase {
  const char* golden;  // tests/reports/golden/<golden>.screen
  const char* keys;
  const char* during = nullptr;  // the first flushed screen with this text at row 5, column 5
};

const RouteCase kCases[] = {
    {"reports_menu", "1"},
    {"writing_type_report", "1", "Writing report to file \"Typelist.txt\""},
    {"library_question", "2"},
    {"creating_disk_report", "2A", "Creating report by disk number to file \"DISKLIST.TXT\""},
    {"reports_menu", "2L"},
    {"library_question", "3"},
    {"creating_columns", "3L", "Creating columnar ASCII format file \"DATABASE.COL\""},
    {"reports_menu", "3A"},
    {"library_question", "4"},
    {"copying_delimited", "4A", "Copying database to delimited file \"DATABASE.DEL\""},
    {"reports_menu", "4L"},
};

TEST(ReportRoutes, MatchGoldenScreens) {
  for (const RouteCase& c : kCases) {
    SCOPED_TRACE(std::string(c.golden) + " after " + c.keys);
    testkit::ProgramHarness h(testkit::report_editions::memo_edition());
    ASSERT_FALSE(h.start().program_ended);
    h.keep_frames();
    h.keys(c.keys);
    EXPECT_TRUE(h.call([&] { creport(h.run()); }).keys_ran_out);
    const screen::CellBuffer* shown =
        c.during ? h.first_frame_showing(5, 5, c.during) : &h.screen().cells();
    ASSERT_NE(shown, nullptr) << "never in view: " << c.during;
    EXPECT_TRUE(testkit::matches_screen_fixture(
        *shown, std::string(TARNIX_SOURCE_DIR) + "/tests/reports/golden/" + c.golden + ".screen"));
  }
}

}  // namespace
}  // namespace tarnix::reports
