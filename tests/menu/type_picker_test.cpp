#include "menu/type_picker.h"

#include <gtest/gtest.h>

#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "testkit/program_harness.h"

namespace tarnix::menu {
namespace {

TEST(DescriptionLines, CutAtTheLastBlankWithinFiftyOrHard) {
  const std::string words = "Fast action games: shoot, jump, dodge and collects against the clock.";
  const std::string unbroken(60, 'x');
  struct Case {
    std::string definition;
    std::vector<std::string> lines;  // the first lines; the rest must be blank
  };
  const Case cases[] = {
      // The 50th character is the 's' of "collects": the line ends at the blank before it.
      {words, {"Fast action games: shoot, jump, dodge and ", "collects against the clock."}},
      // No blank in the first 50 characters: a hard cut at 50.
      {unbroken + " tail", {std::string(50, 'x'), "xxxxxxxxxx tail"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    for (int line = 0; line < 5; ++line) {
      const std::string expected = static_cast<std::size_t>(line) < c.lines.size()
                                       ? c.lines[static_cast<std::size_t>(line)]
                                       : "";
      EXPECT_EQ(description_line(c.definition, line), text::pad(expected, 50)) << "line " << line;
    }
  }
}

class TypeScreens : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(h.start().program_ended); }
  testkit::ProgramHarness h{
      {.products = {{.name = "Gamma", .type = "GAM", .reldate = "19930101", .filesize = 0},
                    {.name = "Alpha", .type = "ARC", .filesize = 1200},
                    {.name = "Beta", .type = "ARC", .filesize = 800}},
       .types = {{"ARC", "Archivers that pack files"}, {"GAM", "Games"}}}};
  startup::ProgramRun& run = h.run();
};

TEST_F(TypeScreens, PickerShowsTheFirstDescriptionAtOnceAndReturnsTheCode) {
  std::string picked;
  int item = 1;
  h.keys("{Down}{Enter}");
  ASSERT_FALSE(h.call([&] { pickit(run, picked, item); }).keys_ran_out);
  EXPECT_EQ(h.text_at(0, 1, 23), "      File Types       ");
  EXPECT_EQ(h.text_at(8, 28, 40), "Use arrow keys to highlight the type you");
  EXPECT_EQ(text::trim_right(picked), "GAM");
  EXPECT_EQ(picked.size(), 10u);  // as stored, with its trailing blanks
  EXPECT_EQ(item, 2);
  EXPECT_EQ(run.engine.alias(), "DBTYPES");
  EXPECT_EQ(h.text_at(2, 28, 50), text::pad("Games", 50));

  h.keys("{Esc}");
  ASSERT_FALSE(h.call([&] { pickit(run, picked, item); }).keys_ran_out);
  EXPECT_EQ(picked, "");
  // The stuffed Down and Up painted the first type's description before any key was typed.
  EXPECT_EQ(h.text_at(2, 28, 25), "Archivers that pack files");
}

TEST_F(TypeScreens, BrowseOpensTheRecordScreenAndComesBackToTheGrid) {
  // Down to the second product in type order (Beta), Enter, leave the record screen, Esc.
  h.keys("{Down}{Enter}{Esc}{Esc}");
  ASSERT_FALSE(h.call([&] { type_browse(run); }).keys_ran_out);
  EXPECT_EQ(text::trim_right(run.engine.field("NAME").as_text()), "Beta");
  EXPECT_EQ(run.engine.index_key(), "uppe(type)");
  EXPECT_EQ(h.text_at(23, 8, 20), "Select with arrow ke");
  EXPECT_EQ(h.text_at(24, 8, 63),
            "0 file size means the product is not in your library or update.");
  EXPECT_EQ(h.attribute(24, 0), 0x70);  // the REVERSE bar
}

}  // namespace
}  // namespace tarnix::menu
