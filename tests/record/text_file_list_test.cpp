// The text-file list: which names it offers, reading a file in the viewer and coming back to
// the same list, printing, and leaving.
#include "record/text_file_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/dos.h"
#include "host/printer.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "program/program_run.h"
#include "record/product_screen.h"
#include "record_fixture.h"
#include "testkit/program_harness.h"

namespace tarnix::record {
namespace {

using testing::read_file;
using testing::write_file;

namespace fs = std::filesystem;

// No product is registered. The tests hand the subdirectory name ALPHA and the list of names
// straight to show_text_files, so the three files written here are all they need. EMPTY.TXT exists
// with no bytes, which sets it apart from a name that has no file at all.
class TextFiles : public ::testing::Test {
 protected:
  TextFiles() : h_({.products = {}}) {
    h_.start();
    write_file(h_.home() / "ALPHA" / "README.TXT", "Read me first\r\nsecond line\r\n");
    write_file(h_.home() / "ALPHA" / "ORDER.TXT", "Order form\r\n");
    write_file(h_.home() / "ALPHA" / "EMPTY.TXT", "");
  }
  testkit::ProgramHarness& h() { return h_; }
  // Queues the keys, then runs the list until it returns or asks for a key that is not there.
  // keys_ran_out true therefore means the program was still waiting, and the screen can be
  // examined as it stood at that moment; false means the call came back by itself. Each call
  // starts the list afresh, so a test reaches a later state by replaying the whole key sequence.
  testkit::Ended show(const std::string& docfile, const std::string& keys) {
    h_.keys(keys);
    return h_.call([&] { show_text_files(h_.run(), "ALPHA", docfile); });
  }

 private:
  testkit::ProgramHarness h_;
};

// No keys are queued, so keys_ran_out being false proves that a blank list never waits for one.
// The cells are compared with a copy taken before the call, attributes as well as characters, to
// show that the caller's screen survives.
TEST_F(TextFiles, BlankDocfileDrawsTheInstructionsAndReturnsAtOnce) {
  h().screen().say(3, 3, "record screen");
  const screen::CellBuffer before = h().screen().cells();
  EXPECT_FALSE(show("", "").keys_ran_out);
  EXPECT_EQ(h().screen().cells(), before);
  // The text of EXEDIR has one leading character that curdir() leaves out, hence substr(1). The
  // list must leave the current directory there and not in the product's subdirectory.
  EXPECT_EQ(h().run().dos.curdir(), h().run().text("EXEDIR").substr(1));
}

// One blank separates names and two end the list, so ORDER.TXT is never offered and its place in
// row 8 stays blank.
TEST_F(TextFiles, TheListEndsAtADoubleBlank) {
  EXPECT_TRUE(show("README.TXT  ORDER.TXT", "").keys_ran_out);
  EXPECT_SHOWN(h(), 5, 10, "These are the text files for the program. (Some may be empty)");
  EXPECT_SHOWN(h(), 7, 15, "README.TXT");
  EXPECT_EQ(h().text_at(8, 15, 13), std::string(13, ' '));
}

// The first name stands in row 7 and the eighth in row 7 + 7 = 14. Row 15 already holds the
// instructions, so F9 has no row to go to.
TEST_F(TextFiles, EightNamesFillRowsSevenToFourteenAndANinthIsDropped) {
  EXPECT_TRUE(show("F1 F2 F3 F4 F5 F6 F7 F8 F9", "").keys_ran_out);
  EXPECT_SHOWN(h(), 7, 15, "F1");
  EXPECT_SHOWN(h(), 14, 15, "F8");
  EXPECT_SHOWN(h(), 15, 10, "Highlight the file of interest, then press enter key to read the");
  EXPECT_SHOWN(h(), 16, 10, "file, or \"P\" to print the file. Press the <Esc> key to exit and");
  EXPECT_SHOWN(h(), 17, 10, "return to the previous menu.");
}

// The same list is shown three times: up to the highlighted second name, on into the viewer, and
// back out with Esc. The text saved in the first pass is what the third must bring back.
TEST_F(TextFiles, EnterReadsTheFileAndEscBringsTheSameListBack) {
  const std::string docfile = "README.TXT ORDER.TXT";
  EXPECT_TRUE(show(docfile, "{Down}").keys_ran_out);
  const std::string list_screen = h().screen_text();
  EXPECT_TRUE(show(docfile, "{Down}{Enter}").keys_ran_out);
  EXPECT_SHOWN(h(), 0, 0, "Order form");
  EXPECT_SHOWN(h(), 24, 12, "Press <Esc> to quit reading, <PgUp><PgDn> to move.");
  EXPECT_EQ(h().attribute(0, 0), 31);  // the bar, bright white on blue
  EXPECT_TRUE(show(docfile, "{Down}{Enter}{Esc}").keys_ran_out);
  EXPECT_EQ(h().screen_text(), list_screen);
}

TEST_F(TextFiles, MissingAndEmptyFilesInTheList) {
  const std::string docfile = "NOFILE.TXT EMPTY.TXT";
  EXPECT_TRUE(show(docfile, "").keys_ran_out);
  const std::string list_screen = h().screen_text();
  EXPECT_TRUE(show(docfile, "{Enter}").keys_ran_out);  // a missing file: back to the list
  EXPECT_EQ(h().screen_text(), list_screen);
  EXPECT_TRUE(show(docfile, "{Down}{Enter}").keys_ran_out);  // an empty file: an empty window
  EXPECT_EQ(h().row(0), std::string(80, ' '));
  // 23 is 1 * 16 + 7, normal white on blue. Row 5 lies below the bar in row 0, so this is the
  // colour of the window itself, and it shows that the viewer did open for the empty file.
  EXPECT_EQ(h().attribute(5, 40), 23);
}

TEST_F(TextFiles, PPrintsTheFileUnchangedAndEscLeaves) {
  const fs::path printed = h().home() / "printed.out";
  h().run().dos.set_printer(host::Printer::file(printed.string()));
  // Both cases of the letter print the highlighted file. The bytes of the two files must follow
  // each other directly, with no page feed or heading between them.
  EXPECT_FALSE(show("README.TXT ORDER.TXT", "p{Down}P{Esc}").keys_ran_out);
  EXPECT_EQ(read_file(printed), "Read me first\r\nsecond line\r\nOrder form\r\n");
  EXPECT_EQ(h().run().dos.curdir(), h().run().text("EXEDIR").substr(1));
}

// P meets the printer error and N declines the retry, which ends the program instead of going back
// to the list.
TEST_F(TextFiles, PrintingToAPrinterThatIsNotReadyAsksToRetry) {
  h().run().dos.set_printer(host::Printer());  // nothing can take the output
  const testkit::Ended ended = show("README.TXT", "PN");
  EXPECT_TRUE(ended.program_ended);
  // Only the text on either side of the line number is checked, so the test does not depend on the
  // number.
  EXPECT_NE(h().row(0).find("Proc AFUNC line "), std::string::npos) << h().row(0);
  EXPECT_NE(h().row(0).find(", printer not ready"), std::string::npos) << h().row(0);
  EXPECT_SHOWN(h(), 0, 65, "Retry? (Y/N)");
}

TEST_F(TextFiles, PrintingAMissingFileIsAnOpenErrorThatCanBeRetried) {
  const fs::path printed = h().home() / "printed.out";
  h().run().dos.set_printer(host::Printer::file(printed.string()));
  // The file is absent, so the error prompt is still waiting for its answer when the keys run out.
  EXPECT_TRUE(show("LATER.TXT", "P").keys_ran_out);
  EXPECT_NE(h().row(0).find("open error"), std::string::npos) << h().row(0);
  write_file(h().home() / "ALPHA" / "LATER.TXT", "now here\r\n");  // the user fixes it, then Y
  EXPECT_FALSE(show("LATER.TXT", "PY{Esc}").keys_ran_out);
  EXPECT_EQ(read_file(printed), "now here\r\n");
}

// Names that are not plain file names are listed as they stand, but neither the viewer nor the
// printer opens them: a path out of the subdirectory, an absolute path, a drive, a device.
TEST_F(TextFiles, OnlyPlainNamesInsideTheSubdirectoryAreOpened) {
  const fs::path printed = h().home() / "printed.out";
  h().run().dos.set_printer(host::Printer::file(printed.string()));
  write_file(h().home() / "OUTSIDE.TXT", "outside the product\r\n");
  const std::string message = "The text file name is not a plain file name! Strike any key";
  for (const std::string name : {"..\\OUTSIDE.TXT", "\\etc\\hostname", "C:\\etc\\hostname",
                                 "C:README.TXT", "CON", "NUL.TXT", "README.TEXT"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(show(name + " README.TXT", "").keys_ran_out);
    // The name column is 13 wide, so a longer name is cut in the list: C:\etc\hostname has 15
    // characters and shows as C:\etc\hostna.
    EXPECT_SHOWN(h(), 7, 15, name.substr(0, 13));
    const std::string list_screen = h().screen_text();
    EXPECT_TRUE(show(name + " README.TXT", "{Enter}").keys_ran_out);
    EXPECT_SHOWN(h(), 24, 0, message);
    EXPECT_TRUE(show(name + " README.TXT", "{Enter}x").keys_ran_out);  // the list is back
    EXPECT_EQ(h().screen_text(), list_screen);
    EXPECT_TRUE(show(name + " README.TXT", "P").keys_ran_out);
    EXPECT_SHOWN(h(), 24, 0, message);
  }
  // Setting the printer creates no file by itself, so a missing printed.out means that no refused
  // name sent anything to it.
  EXPECT_FALSE(fs::exists(printed));
  // P is refused on the first name, x answers the message, Down moves to README.TXT, P prints it
  // and Esc leaves. A refusal must not stop the next name from printing.
  EXPECT_FALSE(show("..\\OUTSIDE.TXT README.TXT", "Px{Down}P{Esc}").keys_ran_out);
  EXPECT_EQ(read_file(printed), "Read me first\r\nsecond line\r\n");  // the plain one only
}

// Plain names that name a link out of the subdirectory, a directory or a FIFO there are not
// opened either: the viewer would read outside or wait for a writer for ever.
TEST_F(TextFiles, PlainNamesOfLinksDirectoriesAndFifosAreNotOpened) {
  const fs::path printed = h().home() / "printed.out";
  h().run().dos.set_printer(host::Printer::file(printed.string()));
  const fs::path dir = h().home() / "ALPHA";
  write_file(h().home() / "OUTSIDE.TXT", "outside the product\r\n");
  // The link's target exists and is readable, so only a check on the link itself can keep its text
  // from being shown.
  fs::create_symlink(h().home() / "OUTSIDE.TXT", dir / "LINK.TXT");
  fs::create_directory(dir / "DATA");
  ASSERT_EQ(::mkfifo((dir / "PIPE.TXT").c_str(), 0644), 0);
  const std::string message = "The text file is not a plain file! Strike any key to continue.";
  // The FIFO is created as PIPE.TXT but listed in lower case, so the check has to find the entry
  // whatever the case of the name.
  for (const std::string name : {"LINK.TXT", "DATA", "pipe.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(show(name + " README.TXT", "{Enter}").keys_ran_out);
    EXPECT_SHOWN(h(), 24, 0, message);
    EXPECT_TRUE(show(name + " README.TXT", "P").keys_ran_out);
    EXPECT_SHOWN(h(), 24, 0, message);
  }
  EXPECT_FALSE(fs::exists(printed));
}

TEST(TextFileList, HelpOnAnInstalledProductFromTheRecordScreen) {
  testkit::Product p;
  p.name = "Alpha";
  p.catname = "ALPHA";
  p.docfile = "README.TXT";
  testkit::ProgramHarness h({.products = {p}});
  h.start();
  write_file(h.home() / "ALPHA" / "README.TXT", "Read me first\r\n");
  h.keys("H");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_SHOWN(h, 7, 15, "README.TXT");
  // H opens the list and Esc closes it. The keys then run out in the record screen, which must
  // have been redrawn.
  h.keys("H{Esc}");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_SHOWN(h, 1, 8, "Alpha");  // the record screen again
}

}  // namespace
}  // namespace tarnix::record
