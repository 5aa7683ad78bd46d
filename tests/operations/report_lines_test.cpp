/*
 * Compares whole strings, blanks included, so a column that moves by one place fails the test.
 */
#include "operations/report_lines.h"

#include <gtest/gtest.h>

namespace tarnix::operations {
namespace {

TEST(ReportLines, DiskNumbersTakeThreeColumns) {
  // Fractions round, so 2.6 shows as 3; 1000 needs four columns and turns into asterisks.
  const std::pair<double, const char*> cases[] = {{0, "  0"},   {7, "  7"},    {999, "999"},
                                                  {2.6, "  3"}, {1000, "***"}, {-5, " -5"}};
  for (const auto& [number, shown] : cases) EXPECT_EQ(str3(number), shown) << number;
}

TEST(ReportLines, TypeBannerIsSeventyEightWide) {
  // 25 asterisks, 13 characters of title and 40 asterisks make 78.
  EXPECT_EQ(type_banner("GAM       "),
            std::string(25, '*') + "  GAM Files  " + std::string(40, '*'));
  EXPECT_EQ(type_banner("GAM").size(), 78u);
}

TEST(ReportLines, FileNameColumnIsCutAtFourteen) {
  EXPECT_EQ(type_product_columns("LONGNAME12", "01/02/93", 5), "LONGNAME12.ZIP01/02/93    5    ");
  EXPECT_EQ(type_product_columns("A         ", "  /  /  ", 0), "A.ZIP           /  /      0    ");
}

TEST(ReportLines, DiskLineKeepsStoredWidthsAndCutsTheDescriptionAt65) {
  // The stored name keeps its padding: 3 + 1 + 8 + 1 columns precede the description.
  EXPECT_EQ(disk_line(12, "NAME    ", std::string(70, 'd')),
            " 12 NAME     " + std::string(65, 'd'));
  EXPECT_EQ(disk_line(1, "N", "short   "), "  1 N short   ");
}

}  // namespace
}  // namespace tarnix::operations
