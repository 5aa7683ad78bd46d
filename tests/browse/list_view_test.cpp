// The list view's controller on a small edition: keys in, the view's state and its screen out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "browse/list_controller.h"
#include "browse/list_keys.h"
#include "host/dos.h"
#include "host/process.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"
#include "program/program_run.h"
#include "testkit/program_harness.h"

namespace tarnix::browse {
namespace {

namespace fs = std::filesystem;
using testkit::ProgramHarness;

// Five products whose place in this list is their record number: Comet Chess is 1 and Ember Edit
// 5, which later tests rely on. The orders by name, vendor, year and disk all differ from each
// other, so sorting on the wrong field shows. Disk 12 beside 1, 3, 5 and 7 also tells a numeric
// order from a textual one. Only Bramble Zip names a text file.
testkit::EditionSpec edition() {
  testkit::EditionSpec spec;
  spec.products = {
      {.name = "Comet Chess",
       .vendor = "Orbit Soft",
       .type = "GAM",
       .reldate = "19920301",
       .disknum = 3,
       .catname = "COMET"},
      {.name = "Amber Abacus",
       .vendor = "Lumen Works",
       .type = "ARC",
       .reldate = "19900101",
       .disknum = 12,
       .catname = "AMBER"},
      {.name = "Bramble Zip",
       .vendor = "Kestrel Tools",
       .type = "ARC",
       .reldate = "19950615",
       .disknum = 1,
       .catname = "BRAMBLE",
       .docfile = "README.TXT"},
      {.name = "Delta Draw",
       .vendor = "Acorn House",
       .type = "GAM",
       .reldate = "19910910",
       .disknum = 7,
       .catname = "DELTA"},
      {.name = "Ember Edit",
       .vendor = "Moss Media",
       .type = "ARC",
       .reldate = "19930420",
       .disknum = 5,
       .catname = "EMBER"},
  };
  return spec;
}

// Keys one at a time, each search settled before the next key, as a user who reads the list
// between keys; {Pause} stands for nothing. False when a key left the view.
bool type(ListController& view, std::string_view script) {
  // Waits for the search that opening the view started, so even an empty script leaves a finished
  // answer behind.
  view.settle();
  for (const screen::KeyPress& pressed : screen::parse_key_script(script)) {
    // The whole key press is compared, not just its code; a test on the code alone would swallow
    // F2 as well.
    if (pressed == screen::KeyPress{screen::kPauseCode}) continue;  // F2 shares its code
    // The rest of the script is dropped once a key leaves the view.
    if (!view.press(pressed)) return false;
    view.settle();
  }
  return true;
}

// What the view last drew: `length` characters of `row` from `col`.
std::string drawn(ProgramHarness& h, int row, int col = 0, int length = 80) {
  std::string text;
  // Reads the cells of the screen as shown, so a test sees what was really drawn and not the
  // controller's own idea of it.
  for (int c = col; c < col + length; ++c)
    text += static_cast<char>(h.backend().shown().at(row, c).ch);
  return text;
}

std::vector<std::string> names(ProgramHarness& h, const ListController& view) {
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < view.answer().hits.size(); ++i) {
    // Row 0 is the query line and row 1 the headings, so hit 0 is on row 2. Twelve characters from
    // column 4 are taken, which is why shorter names are expected with trailing blanks, as in
    // "Delta Draw  ". This works only while the hits fit on the rows of the list.
    shown.push_back(drawn(h, 2 + static_cast<int>(i), 4, 12));
  }
  return shown;
}

class ListViewTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a program that has
  // already ended. Each test gets its own fixture, and with it a fresh edition.
  void SetUp() override { ASSERT_FALSE(h.start().program_ended); }
  ProgramHarness h{edition()};
};

TEST_F(ListViewTest, OpensOnEveryProductWithAnEmptyQueryLine) {
  ListController view(h.run());
  ASSERT_TRUE(type(view, ""));
  EXPECT_TRUE(view.answer().complete);
  EXPECT_EQ(view.answer().hits.size(), 5u);
  EXPECT_EQ(drawn(h, 0, 0, 6), "Find: ");
  EXPECT_NE(drawn(h, 0).find("5 found"), std::string::npos) << drawn(h, 0);
}

TEST_F(ListViewTest, MovingAndEditingKeys) {
  // `selected` counts from 0, so 4 is the last of the five products. `caret` is the place between
  // characters: after "abc" it is 3, two Lefts make it 1, and typing x gives "axbc" with the caret
  // at 2.
  const struct {
    const char* keys;
    long selected;
    const char* query;
    std::size_t caret;
  } cases[] = {
      {"{Down}{Down}", 2, "", 0},
      {"{Down}{Up}{Up}", 0, "", 0},
      {"{CtrlEnd}", 4, "", 0},
      {"{CtrlEnd}{Down}", 4, "", 0},
      {"{CtrlEnd}{CtrlHome}", 0, "", 0},
      {"{PgDn}", 4, "", 0},  // a page is longer than the list
      {"{CtrlEnd}{PgUp}", 0, "", 0},
      {"{Down}a", 0, "a", 1},  // a new query starts at the top
      {"abc{Left}{Left}x", 0, "axbc", 2},
      {"abc{Home}{Del}", 0, "bc", 0},
      {"abc{Home}{Right}{Backspace}", 0, "bc", 0},
      {"abc{Home}{Backspace}{End}{Right}{Del}", 0, "abc", 3},
      {"abc{Esc}", 0, "", 0},   // Esc clears a query before it leaves
      {"{F5}{Tab}", 0, "", 0},  // keys the view has no use for change nothing
  };
  for (const auto& c : cases) {
    // A new view for each case starts with an empty query and the highlight on top, so the cases
    // do not depend on their order.
    ListController view(h.run());
    ASSERT_TRUE(type(view, c.keys)) << c.keys;
    EXPECT_EQ(view.state().selected, c.selected) << c.keys;
    EXPECT_EQ(view.state().query, c.query) << c.keys;
    EXPECT_EQ(view.state().caret, c.caret) << c.keys;
  }
  ListController view(h.run());
  EXPECT_FALSE(type(view, "ab{Esc}{Esc}")) << "Esc on an empty query line leaves";
}

TEST_F(ListViewTest, TheWheelAndClicksMoveAndSortAClickOnTheHighlightOpens) {
  ListController view(h.run());
  ASSERT_TRUE(type(view, ""));
  ASSERT_TRUE(view.press(screen::event_key(screen::key::WheelDown)));
  // One turn of the wheel moves the highlight three rows, from 0 to 3.
  EXPECT_EQ(view.state().selected, 3);
  // Results begin on row 2, so a click on row 3 picks index 1.
  ASSERT_TRUE(view.press(screen::click_key(3, 10)));  // the second result row
  EXPECT_EQ(view.state().selected, 1);
  ASSERT_TRUE(view.press(screen::click_key(1, 40)));  // the Vendor heading
  // The new order comes from a search, which has to finish before the state is compared.
  view.settle();
  EXPECT_EQ(view.state().sort, SortBy::Vendor);
  ASSERT_TRUE(view.press(screen::click_key(20, 10)));  // the preview: nothing
  // The highlight is still at index 1 after both the sort and the click below the list.
  EXPECT_EQ(view.state().selected, 1);
}

TEST_F(ListViewTest, SortKeysOrderTheListAndMarkTheirHeading) {
  // Pressing the same sort key twice reverses the order and turns the arrow round. An empty
  // `order` leaves the names unchecked, as for the type, where three products share ARC and two
  // GAM. An `arrow_col` of -1 means that no heading may show an arrow.
  const struct {
    const char* keys;
    std::vector<std::string> order;
    int arrow_col;  // where the heading row shows the arrow
    char arrow;
    const char* by;
  } cases[] = {
      {"{AltN}",
       {"Amber Abacus", "Bramble Zip ", "Comet Chess ", "Delta Draw  ", "Ember Edit  "},
       8,
       '\x1E',
       "by name"},
      {"{AltN}{AltN}",
       {"Ember Edit  ", "Delta Draw  ", "Comet Chess ", "Bramble Zip ", "Amber Abacus"},
       8,
       '\x1F',
       "by name"},
      {"{AltV}",
       {"Delta Draw  ", "Bramble Zip ", "Amber Abacus", "Ember Edit  ", "Comet Chess "},
       40,
       '\x1E',
       "by vendor"},
      {"{AltY}",
       {"Amber Abacus", "Delta Draw  ", "Comet Chess ", "Ember Edit  ", "Bramble Zip "},
       75,
       '\x1E',
       "by year"},
      {"{AltD}{AltD}",
       {"Amber Abacus", "Delta Draw  ", "Ember Edit  ", "Comet Chess ", "Bramble Zip "},
       79,
       '\x1F',
       "by disk"},
      {"{AltT}", {}, 64, '\x1E', "by type"},
      {"{AltN}{AltS}", {}, -1, 0, "by best match"},  // the best match has no heading
  };
  for (const auto& c : cases) {
    ListController view(h.run());
    ASSERT_TRUE(type(view, c.keys)) << c.keys;
    if (!c.order.empty()) {
      EXPECT_EQ(names(h, view), c.order) << c.keys;
    }
    const std::string heading = drawn(h, 1);
    // Looks at all 80 columns, so an arrow left behind by an earlier sort fails the test just as a
    // missing one does.
    for (int col = 0; col < 80; ++col) {
      const bool arrow = heading[static_cast<std::size_t>(col)] == '\x1E' ||
                         heading[static_cast<std::size_t>(col)] == '\x1F';
      EXPECT_EQ(arrow, col == c.arrow_col) << c.keys << " at " << col << ": " << heading;
    }
    if (c.arrow_col >= 0) {
      EXPECT_EQ(heading[static_cast<std::size_t>(c.arrow_col)], c.arrow) << c.keys;
    }
    // The sort's name ends at the right edge of the last row: "by name" has 7 characters and so
    // starts at column 73.
    EXPECT_EQ(drawn(h, 24).substr(80 - std::string(c.by).size()), c.by) << c.keys;
  }
}

TEST_F(ListViewTest, OnlyInstalledAndOnlyFavouritesFilterTogether) {
  // A product counts as installed when the program directory holds a folder with its library file
  // name; these two make Delta Draw and Ember Edit installed.
  fs::create_directory(h.home() / "DELTA");
  fs::create_directory(h.home() / "EMBER");
  ListController view(h.run());
  ASSERT_TRUE(type(view, "{AltI}"));
  EXPECT_EQ(view.answer().hits.size(), 2u);
  // "by best match [installed]" is 25 characters long and stands against the right edge.
  EXPECT_EQ(drawn(h, 24).substr(80 - 25), "by best match [installed]");
  // With the list already narrowed to two, F2 marks the highlighted one and Alt+F leaves just that
  // one.
  ASSERT_TRUE(type(view, "{F2}{AltF}"));  // the first installed one a favourite
  EXPECT_EQ(view.state().message, "");
  EXPECT_EQ(view.answer().hits.size(), 1u);
  EXPECT_NE(drawn(h, 24).find("[installed] [favourites]"), std::string::npos) << drawn(h, 24);
  // Each filter key is a switch. Taking the installed filter off still leaves one hit, since the
  // favourites filter goes on working by itself.
  ASSERT_TRUE(type(view, "{AltI}"));
  EXPECT_EQ(view.answer().hits.size(), 1u);
  ASSERT_TRUE(type(view, "{F2}"));  // no longer a favourite: the list empties
  EXPECT_TRUE(view.answer().hits.empty());
  EXPECT_EQ(drawn(h, 2, 2, 16), "Nothing matches.");
  // With both filters off the five products are back.
  ASSERT_TRUE(type(view, "{AltF}"));
  EXPECT_EQ(view.answer().hits.size(), 5u);
}

TEST_F(ListViewTest, KeysTypedInOneBurstEndOnTheLastQuerysAnswer) {
  ListController view(h.run());
  // Every key starts a search that cancels the one before; none is waited for.
  for (const screen::KeyPress& pressed :
       screen::parse_key_script("zzz{Backspace}{Backspace}{Backspace}amb{AltN}ember{Esc}delta")) {
    // No settle() between the keys, unlike type(). The query goes from "zzz" to empty, then to
    // "amb" and "ambember"; Esc clears it and "delta" is typed last. An answer to any earlier
    // query arriving late would show in the checks below.
    ASSERT_TRUE(view.press(pressed));
  }
  view.settle();
  EXPECT_EQ(view.state().query, "delta");
  EXPECT_TRUE(view.answer().complete);
  ASSERT_EQ(view.answer().hits.size(), 1u);
  EXPECT_EQ(drawn(h, 2, 4, 10), "Delta Draw");
}

TEST_F(ListViewTest, TheLastQueriesComeBackOnF6NotByThemselves) {
  {
    // This view is closed before the next one opens, so the queries that come back below were kept
    // beyond the view that took them.
    ListController view(h.run());
    EXPECT_TRUE(type(view, "{F6}"));
    EXPECT_EQ(view.state().message, "No queries kept yet.");
    // The first two Escs each clear a query, which is then kept; the third finds the line empty
    // and leaves, hence the false.
    EXPECT_FALSE(type(view, "comet{Esc}amber{Esc}{Esc}"));
  }
  ListController view(h.run());
  ASSERT_TRUE(type(view, ""));
  EXPECT_EQ(view.state().query, "");
  EXPECT_EQ(view.answer().hits.size(), 5u);
  ASSERT_TRUE(type(view, "{F6}"));
  // F6 gives the newest query first with the caret at its end, and a second F6 goes on to the one
  // before it.
  EXPECT_EQ(view.state().query, "amber");
  EXPECT_EQ(view.state().caret, 5u);
  ASSERT_TRUE(type(view, "{F6}"));
  EXPECT_EQ(view.state().query, "comet");
  EXPECT_EQ(view.answer().hits.size(), 1u);
}

TEST_F(ListViewTest, TheLoopReadsTheTerminalsKeysUntilEscOnAnEmptyLine) {
  ListController view(h.run());
  // These keys are queued in the backend for the view's own loop to read, where type() hands its
  // keys straight to press(). The first Esc clears "delta" and the second ends the loop.
  h.keys("delta{Pause}{Pause}{Esc}{Esc}");
  const testkit::Ended ended = h.call([&] { view.run(); });
  // Together these two checks show that the loop ended by itself on the last key: it neither
  // stopped early nor waited for more input.
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(h.backend().keys_left(), 0u);
  EXPECT_EQ(view.state().query, "");
}

TEST_F(ListViewTest, AnEmptyTextFileSaysSoInsteadOfABlankPage) {
  // The test packs a real archive and the program unpacks it, so both tools must be on the host.
  if (!host::find_program("zip") || !host::find_program("unzip")) GTEST_SKIP() << "no zip";
  const fs::path library = h.home() / "LIB";
  fs::create_directories(library);
  // Opening and closing the stream creates a file of zero bytes.
  std::ofstream(library / "README.TXT").close();
  // The archive is made from inside the folder so that it stores the bare name README.TXT. Both
  // names matter: BRAMBLE is the product's library file name and README.TXT its text file.
  const std::string zip = "cd '" + library.string() + "' && zip -q BRAMBLE.ZIP README.TXT";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  // The host's unzip is linked into the program directory under the name UNZIP.EXE.
  fs::create_symlink(*host::find_program("unzip"), h.home() / "UNZIP.EXE");
  // The library's location is a DOS path, so the host path is translated through the run's drives
  // first.
  h.run().set_text("DEFLIBLOC", h.run().dos.to_dos(library.string()));
  ListController view(h.run());
  ASSERT_TRUE(type(view, "bramble{F3}"));
  EXPECT_EQ(view.state().message, "BRAMBLE.ZIP: README.TXT is empty.");
  EXPECT_EQ(drawn(h, 24, 0, 33), "BRAMBLE.ZIP: README.TXT is empty.");
}

// The product table's field `name` of record `recno` as the engine reads it now.
std::string stored_field(ProgramHarness& h, std::uint32_t recno, const char* name) {
  // Selects the product table and moves its record pointer, and leaves both that way. The text
  // comes back at full field width, so callers compare it with its padding: 30 characters for NAME
  // and 8 for CATNAME.
  h.run().engine.select("DBUTIL");
  h.run().engine.go_to(recno);
  return h.run().engine.field(name).as_text();
}

std::string downs(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "{Down}";
  return keys;
}

// From the first field of the form: CATNAME is the fifteenth field of the product table.
const std::string to_catname = downs(14);

TEST_F(ListViewTest, F4EditsTheHighlightedProductAndTheListShowsTheChange) {
  ListController view(h.run());
  // Queued before F4 is pressed, because the form opened by that key reads its input from the
  // backend while press() is still running.
  h.keys("{#25}Zephyr Chess{CtrlW}");
  ASSERT_TRUE(type(view, "comet{F4}"));
  EXPECT_EQ(view.state().message, "Saved COMET.");
  EXPECT_EQ(drawn(h, 24, 0, 12), "Saved COMET.");
  EXPECT_EQ(stored_field(h, 1, "NAME"), "Zephyr Chess                  ");
  // Esc first clears "comet"; without it the new text would be added to the old query.
  ASSERT_TRUE(type(view, "{Esc}zephyr"));  // the search reads the table as it is now
  ASSERT_EQ(view.answer().hits.size(), 1u);
  EXPECT_EQ(drawn(h, 2, 4, 12), "Zephyr Chess");
  // Nothing left over means the form took each queued key and closed on the last one.
  EXPECT_EQ(h.backend().keys_left(), 0u);
}

TEST_F(ListViewTest, ARefusedValueSaysWhyAndEscLeavesTheFormWithoutChange) {
  // Frames are kept because the refusal is overdrawn once the form closes; the last screen alone
  // would no longer show it.
  h.keep_frames();
  ListController view(h.run());
  // Changes the name as well before giving a library file name that record 2 already has. The name
  // must therefore be unchanged afterwards too, which shows that Esc drops the whole form and not
  // just the refused field.
  h.keys("Q" + to_catname + "{#25}AMBER{CtrlW}{Esc}");
  ASSERT_TRUE(type(view, "comet{F4}"));
  EXPECT_NE(
      h.first_frame_showing(23, 0, "Not saved: another product has the library file name AMBER."),
      nullptr);
  EXPECT_EQ(view.state().message, "");
  EXPECT_EQ(stored_field(h, 1, "NAME"), "Comet Chess                   ");
  EXPECT_EQ(stored_field(h, 1, "CATNAME"), "COMET   ");
  EXPECT_EQ(view.answer().hits.size(), 1u);
  EXPECT_EQ(h.backend().keys_left(), 0u);
}

TEST_F(ListViewTest, TheDescriptionIsEditedOnManyLinesAndSaved) {
  ListController view(h.run());
  h.keys("{PgDn}First line{Enter}second line{CtrlW}{CtrlW}{CtrlW}");
  ASSERT_TRUE(type(view, "delta{F4}"));
  EXPECT_EQ(view.state().message, "Saved DELTA.");
  // The line break typed with Enter is stored as a carriage return and a line feed.
  EXPECT_EQ(stored_field(h, 4, "DESCRIPTIO"), "First line\r\nsecond line");
  EXPECT_EQ(h.backend().keys_left(), 0u);
}

TEST_F(ListViewTest, F8DiscardsTheHighlightedProductAndRecallsIt) {
  ListController view(h.run());
  ASSERT_TRUE(type(view, "bramble{F8}"));
  EXPECT_EQ(view.state().message, "BRAMBLE is marked deleted.");
  h.run().engine.select("DBUTIL");
  // Record 3 is Bramble Zip. The table is positioned by hand, so the check does not depend on
  // where the view left the record pointer.
  h.run().engine.go_to(3);
  EXPECT_TRUE(h.run().engine.deleted());
  EXPECT_TRUE(view.answer().hits.empty());  // the list leaves out products marked deleted
  // Added to the query still on the line, making "bramble deleted"; that word brings in products
  // marked deleted, so F8 has a row to act on again.
  ASSERT_TRUE(type(view, " deleted"));
  ASSERT_EQ(view.answer().hits.size(), 1u);
  ASSERT_TRUE(type(view, "{F8}"));
  EXPECT_EQ(view.state().message, "BRAMBLE is no longer marked deleted.");
  h.run().engine.select("DBUTIL");
  h.run().engine.go_to(3);
  EXPECT_FALSE(h.run().engine.deleted());
}

TEST_F(ListViewTest, InsAddsAProductThatTheListThenShowsHighlighted) {
  // The refusal is on the screen only until the form goes on, so it has to be sought among the
  // kept frames.
  h.keep_frames();
  ListController view(h.run());
  // Without a library file name the product is refused; with one it is added.
  h.keys("Nova Paint{CtrlW}" + to_catname + "nova{CtrlW}");
  ASSERT_TRUE(type(view, "{Ins}"));
  EXPECT_NE(h.first_frame_showing(23, 0, "Not saved: a new product needs a library file name."),
            nullptr);
  EXPECT_EQ(view.state().message, "Added a product.");
  // The table held five records, so the new one is number 6. The name typed as "nova" is stored in
  // capitals and padded to the field's width.
  EXPECT_EQ(stored_field(h, 6, "CATNAME"), "NOVA    ");
  ASSERT_EQ(view.answer().hits.size(), 6u);
  // Goes from the highlighted row to its record number, so the test holds wherever the order of
  // the list puts the new product.
  EXPECT_EQ(view.answer().hits[static_cast<std::size_t>(view.state().selected)].recno, 6u);
  EXPECT_EQ(h.backend().keys_left(), 0u);
}

TEST(ListKeys, EveryKeyOnceAndAKeyOfTheProgram) {
  std::vector<int> codes;
  const auto& program = screen::program_keys();
  for (const ListKey& k : list_keys()) {
    EXPECT_TRUE(std::any_of(program.begin(), program.end(), [&](const screen::KeyPress& p) {
      return p.code == k.code;
    })) << k.code;
    // `codes` holds the keys seen so far and is extended only after this check, so a count above 0
    // means the same code was listed twice.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), k.code), 0) << k.code;
    codes.push_back(k.code);
    // A key has either both texts or neither, so the long and the short key line name the same
    // keys.
    EXPECT_EQ(k.hint.empty(), k.brief.empty()) << k.code;
  }
}

TEST(ListKeys, TheKeyLineFitsItsRoomDroppingTheLeastNeededFirst) {
  // The shorter texts joined by two blanks explain the limits: up to "F4 edit" the line takes 39
  // characters, and "Ins add" would make it 48, too long for a room of 45. A room of 5 cannot take
  // even "Enter record", which needs 12, so the line is empty.
  const struct {
    int room;
    const char* line;
  } cases[] = {
      {200,
       "Enter record  F2 favourite  F3 text files  F4 edit  Ins add  F8 discard/recall  "
       "F6 last queries  Alt+N/V/T/Y/D/R/S sort  Alt+I/F installed/favourites only  Esc leave"},
      {90, "Enter record  F2 fav  F3 texts  F4 edit  Ins add  F6 recall  Alt+NVTYDRS sort"},
      {65, "Enter record  F2 fav  F3 texts  F4 edit  Ins add  F6 recall"},  // 80 columns
      {45, "Enter record  F2 fav  F3 texts  F4 edit"},
      {12, "Enter record"},
      {5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(key_line(c.room), c.line) << c.room;
  // Goes through the widths one by one, since an overflow would be likeliest just beside a width
  // where an entry is dropped, and the table above tries only six.
  for (int room = 0; room <= 130; ++room) {
    EXPECT_LE(static_cast<int>(key_line(room).size()), room) << room;
  }
}

}  // namespace
}  // namespace tarnix::browse
