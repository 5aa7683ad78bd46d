// Moving through a table: top, bottom, skip with BOF/EOF, filters, work areas and aliases.
#include <gtest/gtest.h>

#include "platform/runtime_error.h"
#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

using testing::Row;
using testing::walk;
using Recnos = std::vector<std::uint32_t>;

class TableNavigation : public ::testing::Test {
 protected:
  // The tests rely on this order: record 2 is deleted, ARC is the type of records 1 and 3 only,
  // and the table opens in work area 1 under an alias that differs from its file name.
  void SetUp() override {
    testing::write_products(dir, {{.name = "Delta", .type = "ARC"},
                                  {.name = "alpha", .type = "EDU", .deleted = true},
                                  {.name = "Charlie", .type = "ARC"},
                                  {.name = "Bravo", .type = "UTIL"}});
    engine.use("PRODUCTS", "DBUTIL");
  }
  // Declared before the engine so that it is destroyed after it, when the tables in the directory
  // are no longer in use.
  testing::TempDir dir;
  Engine engine{testing::resolver_in(dir)};
};

// The walk leaves the table at EOF, which counts as record 5, one past the last. Skipping forward
// from there stays put, and one step back lands on record 4.
TEST_F(TableNavigation, SkipMovesToEofAndBackToTheLastRecord) {
  EXPECT_EQ(walk(engine), (Recnos{1, 2, 3, 4}));  // the deleted record stays visible
  EXPECT_TRUE(engine.eof());
  EXPECT_EQ(engine.recno(), 5u);
  EXPECT_EQ(engine.field("NAME").as_text(), std::string(12, ' '));  // blank record at EOF
  engine.skip(1);
  EXPECT_TRUE(engine.eof());
  engine.skip(-1);
  EXPECT_FALSE(engine.eof());
  EXPECT_EQ(engine.recno(), 4u);
}

// Running off the top leaves record 1 current and raises only the BOF flag, so the next skip(1)
// goes to record 2, not back to record 1.
TEST_F(TableNavigation, SkipBackFromTheFirstRecordSetsBof) {
  engine.go_top();
  engine.skip(-1);
  EXPECT_TRUE(engine.bof());
  EXPECT_EQ(engine.recno(), 1u);
  engine.skip(1);
  EXPECT_FALSE(engine.bof());
  EXPECT_EQ(engine.recno(), 2u);
  engine.go_bottom();
  EXPECT_EQ(engine.recno(), 4u);
  engine.skip(-10);
  EXPECT_TRUE(engine.bof());
  EXPECT_EQ(engine.recno(), 1u);
}

TEST_F(TableNavigation, FilterHidesRecordsAndReadsTheVariableEachTime) {
  engine.vars().set("WANT", Value::text("ARC"));
  engine.set_filter("type = want");
  EXPECT_EQ(walk(engine), (Recnos{1, 3}));
  // The bottom is the last record that passes the filter, so 3 and not 4. Likewise, BOF is raised
  // at the first visible record.
  engine.go_bottom();
  EXPECT_EQ(engine.recno(), 3u);
  engine.skip(-1);
  EXPECT_EQ(engine.recno(), 1u);
  engine.skip(-1);
  EXPECT_TRUE(engine.bof());
  EXPECT_EQ(engine.recno(), 1u);

  engine.vars().set("WANT", Value::text("UT"));  // prefix equality
  EXPECT_EQ(walk(engine), (Recnos{4}));
  engine.vars().set("WANT", Value::text("NONE"));
  engine.go_top();
  EXPECT_TRUE(engine.eof());
  engine.set_filter("");
  EXPECT_EQ(walk(engine).size(), 4u);
}

// Setting a filter does not move the table: record 2 stays current although its type, EDU, is now
// hidden.
TEST_F(TableNavigation, FilterAppliesFromTheNextMove) {
  engine.go_to(2);
  engine.set_filter("type = 'ARC'");
  EXPECT_EQ(engine.recno(), 2u);
  engine.skip(1);
  EXPECT_EQ(engine.recno(), 3u);
}

TEST_F(TableNavigation, WorkAreasByNumberAndAlias) {
  testing::write_products(dir, {{.name = "T1"}}, "DBTYPES");
  engine.select(2);
  engine.use("DBTYPES");
  EXPECT_EQ(engine.alias(), "DBTYPES");
  engine.select("dbutil");
  EXPECT_EQ(engine.selected(), 1);
  engine.go_to(3);
  engine.select("DBTYPES");
  // The alias reads area 1 at its own current record, 3, while area 2 stays selected, as the
  // record count of 1 on the next line shows.
  EXPECT_EQ(engine.evaluate("dbutil->name").as_text(), "Charlie     ");
  EXPECT_EQ(engine.reccount(), 1u);
  EXPECT_THROW(engine.select("nosuch"), RuntimeError);
  engine.close_all();
  EXPECT_EQ(engine.selected(), 1);
  EXPECT_FALSE(engine.is_open());
  try {
    engine.go_top();
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.description, "database required");
  }
}

TEST_F(TableNavigation, EmptyTableIsAtBothEnds) {
  testing::write_products(dir, {}, "EMPTY");
  engine.use("EMPTY");
  engine.go_top();
  EXPECT_TRUE(engine.eof());
  EXPECT_TRUE(engine.bof());
  // There is no last record to step back to, so EOF remains set.
  engine.skip(-1);
  EXPECT_TRUE(engine.eof());
  engine.go_bottom();
  EXPECT_TRUE(engine.eof());
}

TEST_F(TableNavigation, MissingTableIsAnOpenErrorWithPathAndErrno) {
  try {
    engine.use("NOSUCH");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.kind, ErrorKind::Open);
    EXPECT_EQ(e.description, "open error");
    EXPECT_EQ(e.operand, "C:\\EDITION\\NOSUCH.DBF");
    EXPECT_EQ(e.os_error, 2);
  }
  // The table opened in SetUp is gone too: a failed use leaves the work area closed.
  EXPECT_FALSE(engine.is_open());
}

}  // namespace
}  // namespace tarnix::table
