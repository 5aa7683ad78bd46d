#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/dos.h"
#include "menu/game.h"
#include "platform/screen/cp437.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "testkit/program_harness.h"

namespace tarnix::menu {
namespace {

std::vector<std::string> golden_lines(const std::string& name) {
  std::ifstream in(std::string(TARNIX_SOURCE_DIR) + "/tests/menu/golden/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One letter per cell: N the NORM colour (w/b), H the HI colour (+gr/b), F an input field.
char colour_letter(int attribute) {
  switch (attribute) {
    case 0x17:
      return 'N';
    case 0x1E:
      return 'H';
    case 0x70:
      return 'F';
    default:
      return '?';
  }
}

class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(h.start().program_ended); }
  testkit::ProgramHarness h{{.products = {{.name = "Alpha", .catname = "ALPHA"}}}};
  startup::ProgramRun& run = h.run();
};

TEST_F(MainMenu, GoldenScreen) {
  EXPECT_TRUE(h.call([&] { menu_pass(run); }).keys_ran_out);
  const auto text = golden_lines("main_menu.txt");
  const auto colours = golden_lines("main_menu.colours");
  ASSERT_EQ(text.size(), 25u);
  ASSERT_EQ(colours.size(), 25u);
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(screen::cp437_to_utf8(h.row(r)), text[static_cast<std::size_t>(r)]) << "row " << r;
    std::string shown;
    for (int c = 0; c < 80; ++c) shown += colour_letter(h.attribute(r, c));
    EXPECT_EQ(shown, colours[static_cast<std::size_t>(r)]) << "colours of row " << r;
  }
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
    EXPECT_EQ("\\" + run.dos.curdir(), run.text("STARTDIR"));
    EXPECT_EQ(run.screen.colour().substr(0, 3), "w/n");
    EXPECT_EQ(h.row(1), std::string(80, ' '));
    // Back in the program directory for the next case.
    run.dos.cd(run.text("EXEDIR"));
  }
}

TEST_F(MainMenu, HiddenScreenEscSavesDefaultLocationAndKeepsTheTitle) {
  h.keys("{#200}");
  h.keys("{Esc}");
  EXPECT_FALSE(h.call([&] { menu_pass(run); }).keys_ran_out);
  EXPECT_EQ(h.text_at(1, 30, 19), "Copy files to disks");
  const std::string example = "For example, H:\\TARNIX";
  EXPECT_EQ(h.text_at(15, 8, static_cast<int>(example.size())), example);
  EXPECT_EQ(h.text_at(15, 31, 20), "Z:\\TARNIX           ");
  table::MemoryVariables saved;
  saved.restore((h.home() / "ZIPSOURC.MEM").string());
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
  h.keys("e:\\cd\\lib{Enter}");  // typed over the restored location, in lower case
  const auto ended = h.call([&] { menu_pass(run); });
  EXPECT_FALSE(ended.keys_ran_out);
  table::MemoryVariables saved;
  saved.restore((h.home() / "ZIPSOURC.MEM").string());
  EXPECT_EQ(saved.get("ZIPSOURCE")->as_text(), "E:\\CD\\LIB");
  EXPECT_EQ(run.text("DEFZIPDRIV"), "E:");
  EXPECT_EQ(run.text("DEFZIPDIR"), "\\CD\\LIB");
}

}  // namespace
}  // namespace tarnix::menu
