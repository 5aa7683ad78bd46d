// Filters over tables large enough to be scanned ahead on several threads.
#include <gtest/gtest.h>

#include "platform/runtime_error.h"
#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

using Recnos = std::vector<std::uint32_t>;

class TableScan : public ::testing::Test {
 protected:
  // Row i becomes record i + 1, and the expected numbers in the tests follow from that. The needle
  // is in rows 4321, 13321 and so on, thus in records 4322 to 58322, 9000 apart. DISKNUM runs from
  // 0 to 996 and starts again at record 998.
  void SetUp() override {
    std::vector<testing::Row> rows(60000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].name = 'P' + std::to_string(i + 1);
      rows[i].disknum = static_cast<int>(i % 997);
      rows[i].descriptio = i % 9000 == 4321 ? "has the Needle inside" : "plain text";
    }
    testing::write_products(dir, rows);
    engine.use("PRODUCTS");
  }
  testing::TempDir dir;
  Engine engine{testing::resolver_in(dir)};
};

// Seven matches among 60000 records leave long stretches without a hit, so a match lost or
// reordered where two scanned stretches meet would change the list.
TEST_F(TableScan, FindsEverySparseMatchInOrder) {
  engine.vars().set("TEXT", Value::text("NEEDLE"));
  engine.set_filter("text $ upper(name + descriptio)");
  const Recnos expected = {4322, 13322, 22322, 31322, 40322, 49322, 58322};
  EXPECT_EQ(testing::walk(engine), expected);
  engine.go_bottom();
  EXPECT_EQ(engine.recno(), 58322u);
  engine.skip(-1);
  EXPECT_EQ(engine.recno(), 49322u);
}

TEST_F(TableScan, AChangedVariableIsReadOnTheNextMove) {
  engine.vars().set("TEXT", Value::text("NEEDLE"));
  engine.set_filter("text $ upper(descriptio)");
  engine.go_top();
  EXPECT_EQ(engine.recno(), 4322u);
  // Results already found for NEEDLE must not be used after this. With PLAIN the very next record,
  // 4323, passes, and changing back makes the search run on to 13322.
  engine.vars().set("TEXT", Value::text("PLAIN"));
  engine.skip(1);
  EXPECT_EQ(engine.recno(), 4323u);
  engine.vars().set("TEXT", Value::text("NEEDLE"));
  engine.skip(1);
  EXPECT_EQ(engine.recno(), 13322u);
  engine.set_exact(true);  // the filter's comparisons change with exact mode
  engine.set_filter("name = 'P5000'");
  engine.go_top();
  EXPECT_EQ(engine.recno(), 5000u);
  engine.skip(1);
  EXPECT_TRUE(engine.eof());
  // The filter stays set while exact mode goes off, so the same expression now matches by prefix.
  // No record between 5001 and 49999 has a name beginning with "P5000".
  engine.set_exact(false);
  engine.go_to(5000);
  engine.skip(1);
  EXPECT_EQ(engine.recno(), 50000u);  // "P50000" begins with "P5000"
}

TEST_F(TableScan, FilterReadingAnotherAreaFollowsItsRecord) {
  engine.select(2);
  engine.use("PRODUCTS", "SECOND");
  engine.go_to(997);  // DISKNUM 996
  engine.select(1);
  engine.set_filter("disknum = second->disknum");
  const Recnos seen = testing::walk(engine);
  // Rows 996 + 997k match for k from 0 to 59, and the last, 996 + 59 * 997 = 59819, is record
  // 59820.
  ASSERT_EQ(seen.size(), 60u);
  EXPECT_EQ(seen.front(), 997u);
  EXPECT_EQ(seen.back(), 59820u);
  engine.select(2);
  // Moving the other area changes what this filter accepts, although no variable and no setting
  // changed. Matches found for DISKNUM 996 no longer hold, and the next record with DISKNUM 0 is
  // 998.
  engine.go_to(1);  // DISKNUM 0: the filter now passes other records
  engine.select(1);
  engine.go_to(997);
  engine.skip(1);
  EXPECT_EQ(engine.recno(), 998u);
}

TEST_F(TableScan, AnErrorFarAheadSurfacesOnlyWhenReached) {
  // Records with DISKNUM 996 divide by zero; the first is record 997.
  engine.set_filter("1 / (996 - disknum) > 0 .and. disknum = 995");
  // Record 996 passes, since 1 / (996 - 995) is 1. A scan ahead may already meet the division by
  // zero in record 997, but the error has to wait until a move gets there.
  engine.go_top();
  EXPECT_EQ(engine.recno(), 996u);
  EXPECT_THROW(engine.skip(1), RuntimeError);
}

}  // namespace
}  // namespace tarnix::table

namespace tarnix::table {
namespace {

// Enough records for the index build to sort on several threads.
TEST(TableLargeIndex, OrderIsKeyThenRecordWhateverTheWidth) {
  testing::TempDir dir;
  std::vector<testing::Row> rows(150000);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // 7919 and 1000 share no factor, so each of the 1000 values occurs 150 times, and equal ones
    // lie 1000 records apart (0, 919, 838, ...).
    const std::size_t k = (i * 7919) % 1000;  // many equal keys, spread over the table
    rows[i].name = 'n' + std::to_string(k);
    rows[i].catname = std::to_string(k % 97);
    rows[i].disknum = static_cast<int>(k % 13);
  }
  testing::write_products(dir, rows);
  Engine engine{testing::resolver_in(dir)};
  engine.use("PRODUCTS");
  // These cover a text key, a shorter one with only 97 different values, a number, and a compound
  // key of 12 + 8 + 20 = 40 characters.
  for (const char* key : {"uppe(name)", "catname", "disknum", "uppe(name)+catname+space(20)"}) {
    SCOPED_TRACE(key);
    engine.index_on(key, "BIG");
    engine.set_index("BIG");
    // The key is computed again from each record, so the order is checked against the table itself
    // and not against the keys stored in the index.
    const Expression k = engine.compile(key);
    std::size_t seen = 0;
    Value previous;
    std::uint32_t previous_recno = 0;
    for (engine.go_top(); !engine.eof(); engine.skip(1), ++seen) {
      const Value now = k.evaluate();
      if (seen > 0) {
        // Numbers are compared as numbers, because as text "12" would come before "3".
        const bool ordered = now.type() == 'N' ? previous.as_number() <= now.as_number()
                                               : previous.as_text() <= now.as_text();
        ASSERT_TRUE(ordered) << engine.recno();
        // Equal keys must have strictly rising record numbers, which also catches a record listed
        // twice in a row.
        if (previous == now) {
          ASSERT_LT(previous_recno, engine.recno());
        }
      }
      previous = now;
      previous_recno = engine.recno();
    }
    // The order checks alone would pass if records were left out, so the count is checked too.
    EXPECT_EQ(seen, rows.size());
  }
}

}  // namespace
}  // namespace tarnix::table
