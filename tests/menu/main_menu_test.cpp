/*
 * Drives the main menu one pass at a time with queued keys, then checks the screen, the run's
 * variables, the current directories and the settings file. Keys are queued before h.call, which
 * reports how the routine stopped: keys_ran_out when it asked for a key that was not there,
 * program_ended when the pass ended the program. The loops reuse one started program for their
 * cases, so state that a case changes has to be set again or put back before the next.
 */
#include "menu/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/dos.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "testkit/program_harness.h"
#include "testkit/screen_text.h"
#include "testkit/temp_dir.h"

namespace tarnix::menu {
namespace {

class MainMenu : public ::testing::Test {
 protected:
  // A failed start is a fatal assertion, so the test body does not run against a program that did
  // not start.
  void SetUp() override { ASSERT_FALSE(h.start().program_ended); }
  testkit::ProgramHarness h{{.products = {{.name = "Alpha", .catname = "ALPHA"}}}};
  // Must stay below h: members are initialised in declaration order, and this reference is taken
  // from h.
  startup::ProgramRun& run = h.run();
};

// Frame, title box, title in HI, contact line, entries and the selection field showing R.
TEST_F(MainMenu, GoldenScreen) {
  // No key is queued, so the pass draws the menu and stops in the selection field, which leaves
  // the complete screen to compare.
  EXPECT_TRUE(h.call([&] { menu_pass(run); }).keys_ran_out);
  EXPECT_TRUE(testkit::matches_screen_fixture(
      run.screen.cells(), std::string(TARNIX_SOURCE_DIR) + "/tests/menu/golden/main_menu.screen"));
}

TEST_F(MainMenu, SelectionField) {
  struct Case {
    const char* typed;
    bool update;
    std::string choice;
  };
  const Case cases[] = {
      {"h", false, "H"},          // the picture turns it to upper case
      {"{Enter}", false, "R"},    // the field starts as R
      {"x7", false, "7"},         // x is refused, the field stays open
      {"{#200}", false, "\xC8"},  // the hidden selection
      {"{#200}9", true, "9"},     // refused in an update edition
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Set for each case, so that none depends on the flag left by the one before. With UPDATE on,
    // 200 is refused and the field waits for the 9, which is why that row types a second key.
    run.set_flag("UPDATE", c.update);
    h.keys(c.typed);
    std::string choice;
    EXPECT_FALSE(h.call([&] { choice = read_selection(run); }).keys_ran_out);
    EXPECT_EQ(choice, c.choice);
  }
}

TEST_F(MainMenu, EnterAloneAndEscLeaveRestoringTheStartDirectory) {
  for (const char* typed : {"{Enter}", "{Esc}", "r"}) {
    SCOPED_TRACE(typed);
    h.keys(typed);
    const auto ended = h.call([&] { menu_pass(run); });
    EXPECT_TRUE(ended.program_ended);
    EXPECT_EQ(ended.exit_code, 0);
    // curdir gives the path without its leading backslash while STARTDIR holds one, as in SUB
    // against \SUB.
    EXPECT_EQ('\\' + run.dos.curdir(), run.text("STARTDIR"));
    EXPECT_EQ(run.screen.colour().substr(0, 3), "W/N");
    EXPECT_EQ(h.row(1), std::string(80, ' '));
    // Back in the program directory for the next case.
    EXPECT_TRUE(run.dos.cd(run.text("EXEDIR")).ok());
  }
}

// Each shown key reaches its own routine, which is left waiting for the user: the first thing
// it shows, and for the look-ups the index it searches by.
TEST_F(MainMenu, EveryShownKeyOpensItsRoutine) {
  struct Case {
    const char* typed;
    const char* shown;
    const char* index;  // null: not a look-up
  };
  const Case cases[] = {
      {"1", "Enter first few letters of the program's name:", "uppe(name)"},
      {"2", "Enter first few letters of vendor's name:", "uppe(vendor)"},
      {"3", "File Types", nullptr},
      {"4", "Enter first few letters of program's file name:", "catname"},
      {"5", "Enter date to start search:", "reldate"},
      {"6", "Enter date to start search:", "adddate"},
      {"7", "Select with arrow keys PgUp,PgDn, etc., then press <Enter> Key.", "uppe(type)"},
      {"8", "Enter text to search for:", ""},
      {"9", "Directory and Program Maintenance", nullptr},
      {"0", "Reports and Conversion Menu", nullptr},
      {"h", "Strike any key to continue...", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    h.keys(c.typed);
    EXPECT_TRUE(h.call([&] { menu_pass(run); }).keys_ran_out);
    EXPECT_NE(h.screen_text().find(c.shown), std::string::npos) << h.screen_text();
    // Null skips the check, but the empty string of entry 8 is a real expectation: the free-text
    // search runs with no controlling index.
    if (c.index != nullptr) {
      EXPECT_EQ(run.engine.index_key(), c.index);
    }
  }
}

TEST_F(MainMenu, HiddenScreenEscSavesDefaultLocationAndKeepsTheTitle) {
  h.keys("{#200}");
  h.keys("{Esc}");
  EXPECT_FALSE(h.call([&] { menu_pass(run); }).keys_ran_out);
  EXPECT_EQ(h.text_at(1, 30, 19), "Copy files to disks");
  const std::string example = "For example, H:\\TARNIX";
  EXPECT_EQ(h.text_at(15, 8, static_cast<int>(example.size())), example);
  // The example's 22 characters from column 8 end in column 29, so the field starts at 31 after
  // one blank column. Its 20 characters are the 9 of Z:\TARNIX and 11 blanks.
  EXPECT_EQ(h.text_at(15, 31, 20), "Z:\\TARNIX           ");
  table::MemoryVariables saved;
  saved.restore((h.home() / "ZIPSOURC.MEM").string());
  // Esc still writes the file, without the field's trailing blanks; the run also gets the location
  // split after the colon into drive and directory.
  EXPECT_EQ(saved.get("ZIPSOURCE")->as_text(), "Z:\\TARNIX");
  EXPECT_EQ(run.text("DEFZIPDRIV"), "Z:");
  EXPECT_EQ(run.text("DEFZIPDIR"), "\\TARNIX");
  // The next pass shows the edition title again.
  EXPECT_TRUE(h.call([&] { menu_pass(run); }).keys_ran_out);
  EXPECT_EQ(h.text_at(1, 8, 24), "Tarnix Product Directory");
}

TEST_F(MainMenu, HiddenScreenRestoresTheSavedLocationAndSavesItTrimmedUpperCase) {
  run.set_text("ZIPSOURCE", "D:\\LIB");
  run.engine.save_vars("ZIPSOURC", "ZIPSOURCE");
  h.keys("{#200}{Enter}");       // selection left blank
  // The nine characters typed cover all six of D:\LIB, so no tail of the restored text is left
  // behind them.
  h.keys("e:\\cd\\lib{Enter}");  // typed over the restored location, in lower case
  const auto ended = h.call([&] { menu_pass(run); });
  EXPECT_FALSE(ended.keys_ran_out);
  table::MemoryVariables saved;
  saved.restore((h.home() / "ZIPSOURC.MEM").string());
  EXPECT_EQ(saved.get("ZIPSOURCE")->as_text(), "E:\\CD\\LIB");
  EXPECT_EQ(run.text("DEFZIPDRIV"), "E:");
  EXPECT_EQ(run.text("DEFZIPDIR"), "\\CD\\LIB");
}

TEST_F(MainMenu, HiddenScreenTakesOnlyTheLocationFromItsSettingsFile) {
  // Noted before the pass, because the file saved below carries other values under these two names
  // and restoring it whole would overwrite them.
  const std::string exedir = run.text("EXEDIR");
  const std::string deflibloc = run.text("DEFLIBLOC");
  table::MemoryVariables hostile;
  hostile.set("ZIPSOURCE", table::Value::text("D:\\LIB"));
  hostile.set("EXEDIR", table::Value::text("\\tmp"));
  hostile.set("DEFLIBLOC", table::Value::text("Q:\\ELSEWHERE"));
  hostile.save((h.home() / "ZIPSOURC.MEM").string(), "*");
  h.keys("{#200}{Esc}");
  EXPECT_FALSE(h.call([&] { menu_pass(run); }).keys_ran_out);
  EXPECT_EQ(h.text_at(15, 31, 20), "D:\\LIB              ");
  EXPECT_EQ(run.text("EXEDIR"), exedir);
  EXPECT_EQ(run.text("DEFLIBLOC"), deflibloc);
}

TEST(MainMenuLeave, StartedFromAnotherDriveRestoresItsDirectory) {
  const testkit::TempDir tmp("tarnix-start-other");
  const std::filesystem::path other = tmp.path();
  std::filesystem::create_directories(other / "SUB");
  testkit::EditionSpec spec{.products = {{.name = "Alpha"}}};
  spec.drives = "D=" + other.string();
  testkit::ProgramHarness h(spec);
  auto& dos = h.run().dos;
  // Drive and directory are changed before start, which records them as STARTDRIVE and STARTDIR
  // and then makes C: current.
  dos.setdrv("D:");
  EXPECT_TRUE(dos.cd("\\SUB").ok());
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_EQ(h.run().text("STARTDRIVE"), "D:");
  EXPECT_EQ(h.run().text("STARTDIR"), "\\SUB");
  EXPECT_EQ(dos.curdrv(), "C:");
  h.keys("{Esc}");
  EXPECT_TRUE(h.call([&] { menu_pass(h.run()); }).program_ended);
  EXPECT_EQ(dos.curdrv(), "D:");
  EXPECT_EQ(dos.curdir(), "SUB");
  EXPECT_EQ("C:\\" + dos.curdir('C'), h.dos_home());  // the program drive stays put
}

}  // namespace
}  // namespace tarnix::menu
