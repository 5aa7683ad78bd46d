// The memo viewer and the browse grid.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/screen/browse.h"
#include "platform/screen/memo_viewer.h"
#include "screen_fixture.h"
#include "tablewriter/table_writer.h"
#include "testkit/temp_dir.h"

namespace tarnix::screen {
namespace {

// Each test gets a fresh fixture, so it can change the window's flags without affecting the
// others.
class MemoViewerTest : public ::testing::Test, protected ScreenFixture {
 protected:
  MemoWindow window{10, 5, 11, 14, false, 4};  // two rows of ten columns
};

// The first text wraps to "first line", "second" and "line third", since "second line" is eleven
// characters wide. Without editing, Down scrolls the text itself.
TEST_F(MemoViewerTest, WrapsScrollsAndLeavesOnEscOrCtrlW) {
  backend.type("{Down}{Esc}");
  EXPECT_EQ(memoedit(screen, "first line second line third", window),
            "first line second line third");
  EXPECT_EQ(screen.text_at(10, 5, 10), "second    ");  // scrolled one line
  EXPECT_EQ(screen.text_at(11, 5, 10), "line third");
  EXPECT_EQ(screen.keys().lastkey(), key::Esc);
  // The top line goes from a to c, then to d, where the last page is full, and Up brings it back
  // to c.
  backend.type("{PgDn}{PgDn}{Up}{CtrlW}");
  memoedit(screen, "a\r\nb\r\nc\r\nd\r\ne", window);
  EXPECT_EQ(screen.text_at(10, 5, 1), "c");
  EXPECT_EQ(screen.keys().lastkey(), key::CtrlW);
}

TEST_F(MemoViewerTest, EditsShowButAreDropped) {
  window.editable = true;
  backend.type("XY{Esc}");
  EXPECT_EQ(memoedit(screen, "text", window), "text");
  EXPECT_EQ(screen.text_at(10, 5, 6), "XYtext");
}

TEST_F(MemoViewerTest, AWindowThatKeepsEditsReturnsThemOnCtrlWOnly) {
  // Both flags are needed here: with editable alone, typing shows on the screen but the given text
  // is returned.
  window.editable = window.keeps_edits = true;
  const struct {
    const char* keys;
    const char* text;
    const char* kept;
  } cases[] = {
      {"XY{CtrlW}", "text", "XYtext"},
      {"XY{Esc}", "text", "text"},
      {"{CtrlW}", "first line second line", "first line second line"},  // unchanged: as given
      // Lines the window wrapped join again with a blank; the text's own breaks stay.
      {"{Down}{End}!{CtrlW}", "first line second\r\nthird", "first line second!\r\nthird"},
      {"ab{Enter}cd{CtrlW}", "", "ab\r\ncd"},
  };
  for (const auto& c : cases) {
    backend.type(c.keys);
    EXPECT_EQ(memoedit(screen, c.text, window), c.kept) << c.keys;
  }
}

class BrowseTest : public ::testing::Test, protected ScreenFixture {
 protected:
  // Writes six records, then opens the table and stands on the first; the file has to be complete
  // before engine.use reads it.
  void SetUp() override {
    tools::TableWriter writer;
    writer.add_field("TYPE", 'C', 6);
    writer.add_field("NAME", 'C', 12);
    writer.add_field("FILESIZE", 'N', 7);
    for (int i = 1; i <= 6; ++i) {
      writer.add_record({"ARCADE", "Product " + std::to_string(i), std::to_string(i * 100)});
    }
    writer.write((dir_ / "PRODUCTS").string());
    engine.use((dir_ / "PRODUCTS.DBF").string(), "DBUTIL");
    engine.go_top();
  }
  // Runs before the members are destroyed, so the tables are closed while the engine and tmp_
  // still exist.
  void TearDown() override { engine.close_all(); }

  // Columns and headings are parallel lists. With three data rows, the six records make exactly
  // two pages.
  BrowseGrid grid() {
    BrowseGrid g;
    g.top = 1;
    g.bottom = 5;  // headings, their line, three data rows
    g.columns = {"type", "name", "filesize"};
    g.headings = {"Product Type", "Product Name", "Size"};
    return g;
  }

  // Must be declared before dir_, which is initialised from it.
  testkit::TempDir tmp_{"tarnix-browse"};
  std::filesystem::path dir_ = tmp_.path();
};

TEST_F(BrowseTest, MovesAndEndsOnTheHighlightedRecord) {
  struct Case {
    const char* keys;
    std::uint32_t recno;
  };
  const Case cases[] = {
      {"{Down}{Down}{Enter}", 3}, {"{Down}{Up}{Up}{Esc}", 1}, {"{End}{Enter}", 6},
      {"{PgDn}{Enter}", 4},       {"{End}{Home}{Enter}", 1},  {"{End}{Down}{Enter}", 6},
  };
  for (const auto& c : cases) {
    // browse leaves the engine on the highlighted record, so each case has to start again from the
    // top.
    engine.go_top();
    backend.type(c.keys);
    browse(screen, engine, grid());
    EXPECT_EQ(engine.recno(), c.recno) << c.keys;
  }
  EXPECT_EQ(screen.keys().lastkey(), key::Enter);
}

// PgDn past the end shows the last page whole, with the bar on the last record.
TEST_F(BrowseTest, PageDownPastTheEndShowsTheLastFullPage) {
  engine.go_top();
  backend.type("{PgDn}{PgDn}{PgDn}{Enter}");
  browse(screen, engine, grid());
  EXPECT_EQ(engine.recno(), 6u);
  // Column 15 is where NAME starts: the first column is as wide as its heading, 12, and the
  // separator takes 3.
  EXPECT_EQ(screen.text_at(3, 15, 9), "Product 4");
  EXPECT_EQ(screen.text_at(5, 15, 9), "Product 6");
  EXPECT_EQ(screen.attribute_at(5, 0), screen.enhanced());
}

// Browsing starts with the current record on the first data row, so record 5 is followed by 6 and
// then by a row that is blank but for its separators. A column is as wide as the larger of its
// heading and its field: 12, 12 and 7, with two separators of 3, make the 37 characters compared.
TEST_F(BrowseTest, DrawsHeadingsColumnsAndTheHighlight) {
  engine.go_to(5);
  backend.type("{Enter}");
  browse(screen, engine, grid());
  EXPECT_EQ(screen.text_at(1, 0, 34), "Product Type \xB3 Product Name \xB3 Size");
  EXPECT_EQ(screen.text_at(3, 0, 37), "ARCADE       \xB3 Product 5    \xB3     500");
  EXPECT_EQ(screen.attribute_at(3, 0), screen.enhanced());
  EXPECT_EQ(screen.text_at(4, 15, 9), "Product 6");
  EXPECT_EQ(screen.text_at(5, 0, 20), std::string(20, ' ').replace(13, 1, "\xB3"));
}

}  // namespace
}  // namespace tarnix::screen
