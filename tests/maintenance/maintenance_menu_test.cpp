/*
 * Runs the maintenance menu, the installed list and the removal of everything through a program
 * harness. Keys are queued first, the routine then runs inside h.call, and afterwards the way it
 * ended, the screen and the files under the home directory are checked. A false keys_ran_out shows
 * that the routine came to its end on the keys given. The RemoveEverything tests start from a
 * started edition whose one product, GAME10, has its directory in place.
 */
#include "maintenance/maintenance_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "maintenance/installed_list.h"
#include "maintenance/maint_fixture.h"
#include "maintenance/remove_all.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "testkit/screen_text.h"

namespace tarnix::maintenance {
namespace {

namespace fs = std::filesystem;
using testing::make_dir;

TEST(MaintenanceMenu, EnterAloneReturnsAndOneRebuildsTheIndexes) {
  testkit::ProgramHarness h(testing::edition_with({"ALPHA"}));
  ASSERT_FALSE(h.start().program_ended);
  h.keys("{Enter}");
  EXPECT_FALSE(h.call([&] { gmaint(h.run()); }).keys_ran_out);
  // Centred: 40 - 33 / 2 = 23.5, the fraction dropped.
  EXPECT_EQ(h.text_at(2, 23, 33), "Directory and Program Maintenance");

  // With the index file gone beforehand, finding it afterwards proves that entry 1 wrote it anew.
  // The R then leaves the menu.
  fs::remove(h.home() / "NAME.NTX");
  h.keys("1R");
  EXPECT_FALSE(h.call([&] { gmaint(h.run()); }).keys_ran_out);
  EXPECT_TRUE(fs::exists(h.home() / "NAME.NTX"));
}

// Frame, title box with the title and the subtitle, the four entries and Return, and the
// selection field showing R.
TEST(MaintenanceMenu, GoldenScreen) {
  testkit::ProgramHarness h(testing::edition_with({"ALPHA"}));
  ASSERT_FALSE(h.start().program_ended);
  // No keys are queued, so the menu stops at its selection field and the screen stays as drawn for
  // the comparison.
  EXPECT_TRUE(h.call([&] { gmaint(h.run()); }).keys_ran_out);
  EXPECT_TRUE(testkit::matches_screen_fixture(
      h.run().screen.cells(),
      std::string(TARNIX_SOURCE_DIR) + "/tests/maintenance/golden/maintenance_menu.screen"));
}

TEST(InstalledList, WrapsTenColumnNamesEightToALine) {
  testkit::ProgramHarness h(testing::edition_with({}));
  ASSERT_FALSE(h.start().program_ended);
  for (const char* dir : {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9"}) {
    make_dir(h.home(), dir, {});
  }
  h.keys("x");
  EXPECT_FALSE(h.call([&] { glist(h.run()); }).keys_ran_out);
  const std::string heading = "The following program files are installed on your hard disk.";
  EXPECT_EQ(h.text_at(2, 5, static_cast<int>(heading.size()) + 1), heading + " ");
  // Nine names of ten columns need 90 cells: eight fill the 80 of row 4 and the ninth starts row
  // 5. Joined this way, name i begins at offset i * 10.
  std::string shown = h.row(4) + h.text_at(5, 0, 10);
  for (int i = 0; i < 9; ++i) {
    // Only the D is compared, not the digit, so the test does not depend on the order in which the
    // directories are listed.
    EXPECT_EQ(shown[static_cast<std::size_t>(i * 10)], 'D');
    EXPECT_EQ(shown.substr(static_cast<std::size_t>(i * 10 + 2), 8), std::string(8, ' '));
  }
  EXPECT_EQ(h.text_at(7, 0, 29), "Strike any key to continue...");
}

TEST(InstalledList, WithoutSubdirectoriesShowsHeadingAndPromptOnly) {
  testkit::ProgramHarness h(testing::edition_with({}));
  ASSERT_FALSE(h.start().program_ended);
  h.keys("x");
  h.call([&] { glist(h.run()); });
  EXPECT_EQ(h.row(4), std::string(80, ' '));
  // The prompt stands two rows below the last row of names: row 7 when they reach row 5, and row 6
  // here, where row 4 stays blank.
  EXPECT_EQ(h.text_at(6, 0, 29), "Strike any key to continue...");
}

class RemoveEverything : public ::testing::Test {
 protected:
  RemoveEverything() : h(testing::edition_with({"GAME10"})) {
    EXPECT_FALSE(h.start().program_ended);
    make_dir(h.home(), "GAME10");
  }
  testkit::ProgramHarness h;
};

TEST_F(RemoveEverything, NoToProductsYesToWarningKeepsTheDirectoryWithItsProducts) {
  // 4 picks the removal, N declines the products and Y accepts the warning. GAME10 therefore
  // stays, and the home directory with it, while the program's own files go.
  h.keys("4NY");
  const auto ended = h.call([&] { gmaint(h.run()); });
  EXPECT_TRUE(ended.program_ended);
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_EQ(h.backend().bell_count(), 3);
  EXPECT_TRUE(fs::exists(h.home() / "GAME10" / "PROGRAM.EXE"));
  EXPECT_FALSE(fs::exists(h.home() / "TARNIX.DBF"));
  EXPECT_FALSE(fs::exists(h.home() / "NAME.NTX"));
  EXPECT_FALSE(fs::exists(h.home() / "Y.$$$"));
  EXPECT_TRUE(fs::exists(h.home()));
}

TEST_F(RemoveEverything, YesToBothRemovesTheProgramDirectory) {
  h.keys("4YY");
  EXPECT_TRUE(h.call([&] { gmaint(h.run()); }).program_ended);
  EXPECT_FALSE(fs::exists(h.home()));
}

TEST_F(RemoveEverything, NoToTheWarningReturnsToTheMenu) {
  // The final R is for the menu, which is shown again after the N to the warning.
  h.keys("4YNR");
  EXPECT_FALSE(h.call([&] { gmaint(h.run()); }).program_ended);
  EXPECT_FALSE(fs::exists(h.home() / "GAME10"));  // the product removal had its own Y
  EXPECT_TRUE(fs::exists(h.home() / "TARNIX.DBF"));
}

TEST_F(RemoveEverything, RefusesRootsForeignFoldersAndNamesACommandCannotCarry) {
  const struct {
    const char* variable;
    const char* value;
    const char* message;
  } cases[] = {
      {"EXEDIR", "", "Sorry, can't delete the root directory. Press any key to continue."},
      {"DATABASE", "NOSUCH", "Sorry, can't find the NOSUCH.DBF file. Press any key to continue."},
      {"EXEDIR", "\\TMP\\TWO WORDS",
       "Sorry, can't delete a directory with this name. Press any key to continue."},
  };
  for (const auto& c : cases) {
    // The cases share one harness, so each puts its variable back. Otherwise the empty EXEDIR of
    // the first case would still be set in the second.
    const std::string saved = h.run().text(c.variable);
    h.run().set_text(c.variable, c.value);
    // One key answers the "Press any key" that ends each message.
    h.keys("x");
    RemoveAllResult result{};
    EXPECT_FALSE(h.call([&] { result = remove_all(h.run()); }).program_ended);
    EXPECT_EQ(result, RemoveAllResult::Refused) << c.message;
    EXPECT_EQ(h.text_at(5, 5, static_cast<int>(std::string(c.message).size())), c.message);
    EXPECT_TRUE(fs::exists(h.home() / "TARNIX.DBF"));
    EXPECT_TRUE(fs::exists(h.home() / "GAME10" / "PROGRAM.EXE"));
    h.run().set_text(c.variable, saved);
  }
}

}  // namespace
}  // namespace tarnix::maintenance
