/*
 * Runs start-up in a temporary program directory and checks what it leaves behind: the defaults
 * file, the program variables, the index files, the open tables and the colours. Apart from the
 * test that cuts up program paths, the tests build a ProgramHarness from the same three products
 * and assert that start() did not end the program before they look at results. Files that start-up
 * should find are written between construction and start(), since the constructor creates the
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/dos.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "startup/game_opening.h"
#include "startup/program_start.h"
#include "testkit/program_harness.h"

namespace tarnix::startup {
namespace {

// Binary mode brings NUL and 0x1A bytes back unchanged. A file that cannot be opened gives an
// empty string.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records are out of name order: read by record the table begins with "delta", read through
// the NAME index it begins with "Alpha".
testkit::EditionSpec three_products() {
  return {.products = {{.name = "delta", .catname = "DELTA"},
                       {.name = "Alpha", .catname = "ALPHA"},
                       {.name = "Charlie", .catname = "CHARLIE"}}};
}

TEST(Startup, FirstRunCreatesDefaultsWithLibraryLocationA) {
  testkit::ProgramHarness h(three_products());
  ASSERT_FALSE(h.start().program_ended);
  // One character variable in the memory-file layout: 32-byte header (name NUL-padded to 11,
  // type 'C' with bit 7 set, length 2 counting the NUL at byte 16), "A", NUL, then 0x1A.
  std::string expected = std::string("DEFLIBLOC\0\0", 11) + "\xC3" + std::string(4, '\0') + "\x02" +
                         std::string(15, '\0') + std::string("A\0", 2) + "\x1A";
  // The whole file is compared, 32 + 2 + 1 = 35 bytes, so a second saved variable fails the test
  // just as a wrong value does.
  EXPECT_EQ(file_bytes(h.home() / "DEFAULTS.MEM"), expected);
  EXPECT_EQ(h.run().text("DEFLIBLOC"), "A");
}

TEST(Startup, SavedDefaultsAreRestoredAndNotRewritten) {
  testkit::ProgramHarness h(three_products());
  {
    table::MemoryVariables saved;
    saved.set("DEFLIBLOC", table::Value::text("C:\\LIB"));
    saved.set("DEFZIPDRIV", table::Value::text("Z:"));
    // The host name is in lower case here, unlike the DEFAULTS.MEM a first run creates, so on a
    // case-sensitive host start-up has to find the file whatever its case.
    saved.save((h.home() / "defaults.mem").string(), "*");
  }
  const std::string before = file_bytes(h.home() / "defaults.mem");
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_EQ(h.run().text("DEFLIBLOC"), "C:\\LIB");
  EXPECT_EQ(h.run().text("DEFZIPDRIV"), "Z:");
  EXPECT_EQ(file_bytes(h.home() / "defaults.mem"), before);
}

TEST(Startup, DefaultsFileHoldingTheProgramsOwnVariablesChangesNoneOfThem) {
  testkit::ProgramHarness h(three_products());
  {
    table::MemoryVariables saved;
    saved.set("DEFLIBLOC", table::Value::text("C:\\LIB"));
    saved.set("EXEDIR", table::Value::text("\\tmp\\elsewhere"));
    saved.set("EXEDRIVE", table::Value::text("Q:"));
    saved.set("STARTDIR", table::Value::text("\\etc"));
    saved.set("DATABASE", table::Value::text("OTHER"));
    saved.set("NORM", table::Value::text("r/r"));
    saved.set("ZIPSOURCE", table::Value::text("Q:\\X"));
    saved.save((h.home() / "DEFAULTS.MEM").string(), "*");
  }
  // Read before start(), which makes the program directory current. curdir() leaves out the
  // leading backslash, so it is put back here.
  const std::string start_dir = '\\' + h.run().dos.curdir();
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_EQ(h.run().text("DEFLIBLOC"), "C:\\LIB");
  // substr(2) drops the drive: C:\tmp\x gives \tmp\x.
  EXPECT_EQ(h.run().text("EXEDIR"), h.dos_home().substr(2));
  EXPECT_EQ(h.run().text("EXEDRIVE"), "C:");
  EXPECT_EQ(h.run().text("STARTDIR"), start_dir);
  EXPECT_EQ(h.run().text("DATABASE"), "TARNIX");
  // Only the saved value is ruled out, because NORM may be w/b or w/n depending on the display.
  EXPECT_NE(h.run().text("NORM"), "r/r");
  // A name that start-up does not set itself must stay undefined; being overwritten later would
  // not be enough to keep this one out.
  EXPECT_FALSE(h.run().engine.vars().defined("ZIPSOURCE"));
}

TEST(Startup, ProgramDirectoryBecomesCurrentAndStartIsRemembered) {
  testkit::ProgramHarness h(three_products());
  auto& dos = h.run().dos;
  const std::string start_dir = '\\' + dos.curdir();
  ASSERT_FALSE(h.start().program_ended);
  const std::string home = h.dos_home();  // C:\tmp\tarnix-ed-...
  EXPECT_EQ(h.run().text("EXEDIR"), home.substr(2));
  EXPECT_EQ(h.run().text("EXEDRIVE"), "C:");
  EXPECT_EQ(h.run().text("STARTDRIVE"), "C:");
  EXPECT_EQ(h.run().text("STARTDIR"), start_dir);
  EXPECT_EQ("C:\\" + dos.curdir(), home);
  EXPECT_EQ(h.run().text("DATABASE"), "TARNIX");
  EXPECT_EQ(h.run().text("TITLE"), "Tarnix Product Directory");
  EXPECT_FALSE(h.run().flag("UPDATE"));
  EXPECT_TRUE(h.run().text("CNOTICE").starts_with(", "));
}

// The directory keeps its leading backslash and loses the trailing one, so drive, directory, a
// backslash and the file name join up to the full path again.
TEST(Startup, ProgramDirectoryCutFromTheProgramPath) {
  struct Case {
    const char *path, *drive, *directory;
  };
  const Case cases[] = {
      {"C:\\PRODDIR\\PROG.EXE", "C:", "\\PRODDIR"},
      {"D:\\home\\ann\\edition\\TARNIX.EXE", "D:", "\\home\\ann\\edition"},
      {"E:\\TARNIX.EXE", "E:", ""},  // the root: EXEDIR is empty
  };
  for (const Case& c : cases) {
    const ProgramDirectory program = program_directory_of(c.path);
    EXPECT_EQ(program.drive, c.drive);
    EXPECT_EQ(program.directory, c.directory);
  }
}

TEST(Startup, MissingNameIndexBuildsAllSixWithProgressThenNameOrder) {
  testkit::ProgramHarness h(three_products());
  ASSERT_FALSE(h.start().program_ended);
  // The expected text is exactly 60 characters long, so a missing, extra or reordered word shows
  // up in the comparison.
  EXPECT_EQ(h.text_at(5, 0, 60), "Indexing by: type, name, vendor, filename, date, change date");
  for (const char* file : {"TYPE", "NAME", "VENDOR", "LIBNAME", "RELDATE", "ADDDATE"}) {
    EXPECT_TRUE(std::filesystem::exists(h.home() / (std::string(file) + ".NTX"))) << file;
  }
  auto& engine = h.run().engine;
  EXPECT_EQ(engine.alias(), "DBUTIL");
  EXPECT_EQ(engine.index_key(), "uppe(name)");
  // Start-up leaves the table on the first record in NAME order. Alpha was written second, so
  // record order would give "delta" here.
  EXPECT_EQ(engine.field("NAME").as_text().substr(0, 5), "Alpha");
  // is_open() speaks of the selected work area, so DBTYPES is selected first; the checks on the
  // product table have to come before this.
  engine.select("DBTYPES");
  EXPECT_TRUE(engine.is_open());
}

TEST(Startup, PresentNameIndexIsNotRebuilt) {
  testkit::ProgramHarness h(three_products());
  ASSERT_FALSE(h.start().program_ended);
  // Without this the progress line of the first start would still be on the screen and the last
  // check would fail. Closing the tables makes the second start open them again.
  h.run().screen.clear();
  h.run().engine.close_all();
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_EQ(h.text_at(5, 0, 12), std::string(12, ' '));
}

// A display without colour gives the w/n set, and so do /m and /MONO on a colour display; an
// argument such as /X leaves the colour set in place. REVERSE is the same in both.
TEST(Startup, ColourSets) {
  struct Case {
    bool colour_display;
    std::optional<std::string> argument;
    const char *norm, *hi;
  };
  const Case cases[] = {
      {true, std::nullopt, "w/b", "+gr/b"},  {true, "/m", "w/n", "+wu/n"},
      {true, "/MONO", "w/n", "+wu/n"},       {true, "/X", "w/b", "+gr/b"},
      {false, std::nullopt, "w/n", "+wu/n"},
  };
  for (const Case& c : cases) {
    testkit::ProgramHarness h(three_products());
    ASSERT_FALSE(h.start(c.argument).program_ended);
    // start() passes on the argument but has no parameter for the display, so the kind of display
    // goes in through this direct call.
    choose_colours(h.run(), c.colour_display);
    SCOPED_TRACE(c.argument.value_or("(none)"));
    EXPECT_EQ(h.run().text("NORM"), c.norm);
    EXPECT_EQ(h.run().text("HI"), c.hi);
    EXPECT_EQ(h.run().text("REVERSE"), "n/w");
  }
}

}  // namespace
}  // namespace tarnix::startup
