// Tables written by other programs read exactly as their expected CSV readings say.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/table/dbf_table.h"
#include "platform/table/engine.h"
#include "platform/table/text_export.h"
#include "table_test_helpers.h"
#include "testkit/fixtures.h"

namespace tarnix::table {
namespace {

// The directory of the third-party tables with a trailing slash, or "" when it is missing.
std::string real_tables() {
  // The trailing slash lets callers append a file name directly, and the empty result is their
  // signal to skip the test.
  const auto dir = testkit::fixtures_dir();
  return dir ? (*dir / "real-dbf").string() + "/" : std::string();
}

// Each parameter pairs a table's file name with the extension of its memo file.
class TableRealTable : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(TableRealTable, ReadsAsTheExpectedCsv) {
  const std::string fixtures = real_tables();
  if (fixtures.empty()) GTEST_SKIP() << testkit::fixtures_missing;
  const auto [dbf, memo] = GetParam();
  const std::string base = fixtures + dbf;
  // The last dot is the one in the file name, since each listed table has an extension. For
  // "dbase_83.dbf" the stem ends in "dbase_83", which gives "dbase_83.dbt" for the memo and
  // "dbase_83.expected.csv" for the expected reading.
  const std::string stem = base.substr(0, base.rfind('.'));
  const DbfTable table(TableFiles{base, dbf, stem + memo, memo});
  std::ostringstream csv;
  write_table_csv(table, csv);
  EXPECT_EQ(csv.str(), testing::read_bytes(stem + ".expected.csv"));
}

// The memo extension follows the letter case of the table's name, because file names may be
// case-sensitive on the host.
INSTANTIATE_TEST_SUITE_P(Fixtures, TableRealTable,
                         ::testing::Values(std::pair{"dbase_83.dbf", ".dbt"},
                                           std::pair{"dbase_03.dbf", ".dbt"},
                                           std::pair{"PYACFL.DBF", ".DBT"},
                                           std::pair{"WSPMST.DBF", ".DBT"},
                                           std::pair{"boolean-property.dbf", ".dbt"},
                                           std::pair{"number-property.dbf", ".dbt"}));

// Values through the engine: numbers, dates, logicals and memo text as expressions see them.
TEST(TableRealTableValues, EngineGivesTypedValues) {
  const std::string fixtures = real_tables();
  if (fixtures.empty()) GTEST_SKIP() << testkit::fixtures_missing;
  // No resolver is given here, so the tables are opened by their full paths.
  Engine engine;
  engine.use(fixtures + "PYACFL.DBF");
  EXPECT_EQ(engine.reccount(), 45u);
  engine.go_to(31);
  EXPECT_FALSE(engine.deleted());
  EXPECT_DOUBLE_EQ(engine.field("AFHRPW").as_number(), 2.92308);
  EXPECT_EQ(engine.evaluate("dtos(afcrda)").as_text(), "19990325");
  EXPECT_EQ(engine.field("AFCLPD").as_text(), "W");
  engine.go_to(1);
  EXPECT_TRUE(engine.deleted());  // deleted records stay visible
  EXPECT_EQ(testing::walk(engine).size(), 45u);
  engine.go_to(43);
  // A blank date field reads as an empty date and raises no error.
  EXPECT_TRUE(engine.field("AFCRDA").as_date().empty());

  engine.use(fixtures + "dbase_83.dbf");
  engine.go_to(25);
  // The accented letter must come back as the single byte 0x8A stored in the file, not converted
  // to UTF-8.
  EXPECT_NE(engine.field("DESC").as_text().find("Cr\x8A"
                                                "me"),
            std::string::npos);
  // True for either stored value, so this checks that the field acts as a logical in an
  // expression, not which value it holds.
  EXPECT_TRUE(engine.evaluate("taxable .or. .not. taxable").as_logical());

  engine.use(fixtures + "boolean-property.dbf");
  // One letter per record, so a wrong value, a wrong order or a wrong record count each shows up
  // in the same comparison.
  std::string truths;
  for (engine.go_top(); !engine.eof(); engine.skip(1))
    truths += engine.field("FOO").as_logical() ? 'T' : 'F';
  EXPECT_EQ(truths, "FTTFFTTFF");
}

}  // namespace
}  // namespace tarnix::table
