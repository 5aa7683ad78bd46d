// Text copies of the visible records, fixed-column and delimited, byte for byte.
#include <gtest/gtest.h>

#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

// Copies three known records to text files and compares the bytes written. Records come in the
// order of the active index, or in stored order without one, and those the filter hides are left
// out. The memo field appears in neither format, and a \x1A byte ends the file.
class TableCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_products(
        dir,
        {{.name = "Zed \"Q\"",
          .type = "ARC",
          .reldate = "19930115",
          .disknum = 7,
          .catname = "ZED",
          .descriptio = "memo"},
         {.name = "Alpha", .type = "EDU", .reldate = "", .disknum = 0, .catname = "ALPHA"},
         {.name = "Mid", .type = "ARC", .reldate = "19990101", .disknum = 123, .catname = "MID"}});
    engine.use("PRODUCTS");
  }
  testing::TempDir dir;
  Engine engine{testing::resolver_in(dir)};
};

TEST_F(TableCopy, FixedColumnsInIndexOrderSkippingHiddenRecords) {
  engine.index_on("uppe(name)", "NAME");
  engine.set_index("NAME");
  engine.set_filter("type = 'ARC'");
  engine.copy_to_text("DATABASE.COL", CopyFormat::Sdf);
  // Values are padded to their field widths (12, 4, 8, 3, 8 and 1) with nothing between them,
  // numbers being padded on the left.
  EXPECT_EQ(testing::read_bytes(dir / "DATABASE.COL"),
            "Mid         ARC 19990101123MID     F\r\n"
            "Zed \"Q\"     ARC 19930115  7ZED     F\r\n"
            "\x1A");
  EXPECT_TRUE(engine.eof());
}

TEST_F(TableCopy, DelimitedTrimsAndQuotesText) {
  engine.copy_to_text("DATABASE.DEL", CopyFormat::Delimited);
  // Quotes inside a text are not doubled, and an empty date leaves nothing between its commas.
  EXPECT_EQ(testing::read_bytes(dir / "DATABASE.DEL"),
            "\"Zed \"Q\"\",\"ARC\",19930115,7,\"ZED\",F\r\n"
            "\"Alpha\",\"EDU\",,0,\"ALPHA\",T\r\n"
            "\"Mid\",\"ARC\",19990101,123,\"MID\",F\r\n"
            "\x1A");
  // A name without an extension gets .TXT.
  engine.copy_to_text("OUT", CopyFormat::Delimited, '\'');
  EXPECT_EQ(testing::read_bytes(dir / "OUT.TXT").substr(0, 11), "'Zed \"Q\"','");
}

TEST_F(TableCopy, EmptySelectionWritesOnlyTheEndMark) {
  engine.set_filter("disknum > 500");
  engine.copy_to_text("NONE.TXT", CopyFormat::Sdf);
  EXPECT_EQ(testing::read_bytes(dir / "NONE.TXT"), "\x1A");
}

}  // namespace
}  // namespace tarnix::table
