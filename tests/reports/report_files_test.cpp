// The report and conversion files, byte for byte. Each golden file was checked by hand against
// the layouts: CR LF before every line (TYPELIST.TXT's first line has none), no line break after
// the last line, one 0x1A at the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "reports/reports_menu.h"
#include "reports/type_report.h"
#include "testkit/program_harness.h"
#include "testkit/report_editions.h"

namespace tarnix::reports {
namespace {

using testkit::report_editions::expect_golden;
using testkit::report_editions::read_bytes;

struct ReportRun {
  const char* keys;    // menu choice, library answer, then R to leave
  const char* file;    // the file the action writes
  const char* golden;  // its golden file
};

class MemoEditionReports : public ::testing::TestWithParam<ReportRun> {};

TEST_P(MemoEditionReports, MatchGoldenFiles) {
  testkit::ProgramHarness h(testkit::report_editions::memo_edition());
  ASSERT_FALSE(h.start().program_ended);
  h.keys(GetParam().keys);
  const auto ended = h.call([&] { creport(h.run()); });
  EXPECT_FALSE(ended.keys_ran_out || ended.program_ended);
  expect_golden(GetParam().golden, read_bytes(h.home() / GetParam().file));
  // Console output reaches the screen again and nothing more reaches the file.
  EXPECT_TRUE(h.screen().console());
}

INSTANTIATE_TEST_SUITE_P(Reports, MemoEditionReports,
                         ::testing::Values(ReportRun{"1R", "TYPELIST.TXT", "memo_TYPELIST.TXT"},
                                           ReportRun{"2AR", "DISKLIST.TXT", "memo_DISKLIST.TXT"},
                                           ReportRun{"3LR", "DATABASE.COL", "memo_DATABASE.COL"},
                                           ReportRun{"4AR", "DATABASE.DEL", "memo_DATABASE.DEL"},
                                           ReportRun{"4LR", "DATABASE.DEL",
                                                     "memo_library_DATABASE.DEL"}));

TEST(CharacterDescriptions, ReportsUseTheStoredWidth) {
  testkit::ProgramHarness h;
  testkit::report_editions::write_character_edition(h.home());
  ASSERT_FALSE(h.start().program_ended);
  h.keys(
      "1"
      "2L"
      "3A"
      "4A"
      "R");
  EXPECT_FALSE(h.call([&] { creport(h.run()); }).keys_ran_out);
  expect_golden("char_TYPELIST.TXT", read_bytes(h.home() / "TYPELIST.TXT"));
  expect_golden("char_DISKLIST.TXT", read_bytes(h.home() / "DISKLIST.TXT"));
  expect_golden("char_DATABASE.COL", read_bytes(h.home() / "DATABASE.COL"));
  expect_golden("char_DATABASE.DEL", read_bytes(h.home() / "DATABASE.DEL"));
}

TEST(ReportByDisk, StartsAtDiskOneSoWithoutItTheFileIsEmpty) {
  testkit::EditionSpec spec;
  spec.products = {testkit::report_editions::product("Two", "ARC", "", 2, "TWO", "")};
  testkit::ProgramHarness h(spec);
  ASSERT_FALSE(h.start().program_ended);
  h.keys("2AR");
  h.call([&] { creport(h.run()); });
  EXPECT_EQ(read_bytes(h.home() / "DISKLIST.TXT"), "\x1A");
}

TEST(TypeReport, WithoutLibraryNamesHoldsTheHeadingsOnly) {
  testkit::EditionSpec spec;
  spec.products = {testkit::report_editions::product("No file", "ARC", "", 1, "", "")};
  testkit::ProgramHarness h(spec);
  ASSERT_FALSE(h.start().program_ended);
  h.keys("1R");
  h.call([&] { creport(h.run()); });
  const std::string report = read_bytes(h.home() / "TYPELIST.TXT");
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2);
  EXPECT_TRUE(report.starts_with("          PD/Shareware File Listings for Tarnix Product"));
  EXPECT_TRUE(report.ends_with("\x1A"));
  // The title and the notice keep to the 78 columns of the report's other lines.
  std::size_t start = 0;
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_LE(end - start, 78u) << report.substr(start, end - start);
  EXPECT_LE(report.size() - start - 1, 78u) << report.substr(start);
}

TEST(TypeReport, ShowsOneProgressDotPerGroupAfterItsMessage) {
  testkit::ProgramHarness h(testkit::report_editions::memo_edition());
  ASSERT_FALSE(h.start().program_ended);
  h.call([&] { disklist(h.run()); });
  EXPECT_EQ(h.text_at(5, 5, 40), "Writing report to file \"Typelist.txt\".. ");  // two groups
  EXPECT_EQ(h.run().engine.index_key(), "type+catname");
}

}  // namespace
}  // namespace tarnix::reports
