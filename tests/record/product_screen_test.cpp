// The record screen's key loop: paging in the caller's order and filter, leaving, delete, run
// with the hardware warnings, and the commands that do nothing in the wrong state.
#include "record/product_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/command_interpreter.h"
#include "host/dos.h"
#include "host/emulator.h"
#include "platform/screen/headless_backend.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "record/record_text.h"
#include "record_fixture.h"
#include "testkit/fake_emulator.h"
#include "testkit/program_harness.h"

namespace tarnix::record {
namespace {

using testing::read_file;
using testing::write_file;

// Builds a record with just a name and a library file name; the other fields keep the defaults of
// testkit::Product, and a test sets whatever else it needs on the returned copy.
testkit::Product product(std::string name, std::string catname = "") {
  testkit::Product p;
  p.name = std::move(name);
  p.catname = std::move(catname);
  return p;
}

// Gives the first warning line as a full 80-column row, so that comparing it with row(23) also
// proves the rest of the row blank. "a joystick" makes 75 characters and gets 5 blanks; "a CGA
// display" makes 78 and gets 2.
std::string padded_warning(const std::string& what) {
  std::string row = "Warning! This program requires " + what + " to play properly. If you continue";
  row.resize(80, ' ');
  return row;
}

// Reads the name from the table's current record, not from the screen, and cuts the trailing
// blanks. For an all-blank name find_last_not_of gives npos, npos + 1 wraps to 0, and the result
// is an empty string.
std::string shown_name(testkit::ProgramHarness& h) {
  const std::string name = h.run().engine.field("NAME").as_text();
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

// The vendors run against the names: by NAME the order is Alpha, Beta, Gamma, by VENDOR it is
// Gamma (Abe), Beta (Moe), Alpha (Zed). A screen that ignored the caller's index would therefore
// end on the wrong record in the VENDOR cases.
TEST(GameEdit, PagesInTheCallersOrderAndStaysPutAtBothEnds) {
  testkit::Product a = product("Alpha"), b = product("Beta"), c = product("Gamma");
  a.vendor = "Zed";
  b.vendor = "Moe";
  c.vendor = "Abe";
  // One PgDn more than there are records shows that the end holds. In the third case the third
  // PgDn stays on Gamma, so the one PgUp after it gives Beta.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"NAME", "{PgUp}{Up}{Esc}", "Alpha"},
      {"NAME", "{PgDn}{Down}{Enter}{PgDn}{Esc}", "Gamma"},
      {"NAME", "{PgDn}{PgDn}{PgDn}{PgUp}x", "Beta"},
      {"VENDOR", "{PgDn}X", "Beta"},
      {"VENDOR", "{PgDn}{PgDn}{PgDn}{Esc}", "Alpha"},
  };
  for (const auto& [index, keys, expected] : cases) {
    testkit::ProgramHarness h({.products = {a, b, c}});
    h.start();
    h.run().engine.set_index(index);
    h.run().engine.go_top();
    h.keys(keys);
    const testkit::Ended ended = h.call([&] { gameedit(h.run()); });
    // False means that gameedit returned by itself on the leaving key; true would mean that it was
    // still waiting for input when the typed keys were used up.
    EXPECT_FALSE(ended.keys_ran_out) << keys;
    // The table is left on the record last shown, so a caller that goes on from the current record
    // continues from there.
    EXPECT_EQ(shown_name(h), expected) << index << " " << keys;
    EXPECT_SHOWN(h, 1, 8, expected) << "the screen shows the record left on";
  }
}

// In table order the matches are Alpha and Gamma, with Beta between them and Delta behind. Paging
// has to skip Beta both ways, and a PgDn on Gamma has to come back to Gamma although Delta still
// follows in the table.
TEST(GameEdit, WithAFilterPagesOnlyOverMatchingRecords) {
  testkit::Product a = product("Alpha"), b = product("Beta"), c = product("Gamma"),
                   d = product("Delta");
  a.descriptio = "has zap";
  c.descriptio = "more ZAP here";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{PgUp}{Esc}", "Alpha"},
      {"{PgDn}{Esc}", "Gamma"},
      {"{PgDn}{PgDn}{PgDn}{Esc}", "Gamma"},
      {"{PgDn}{PgUp}{PgUp}{Esc}", "Alpha"}};
  for (const auto& [keys, expected] : cases) {
    testkit::ProgramHarness h({.products = {a, b, c, d}});
    h.start();
    h.run().engine.set_index("");
    // The field is raised to upper case before the substring test, so both "has zap" and "more ZAP
    // here" match.
    h.run().engine.set_filter("'ZAP' $ upper(descriptio)");
    // Goes to the top after the index and the filter are set, so that paging starts on the first
    // matching record.
    h.run().engine.go_top();
    h.keys(keys);
    h.call([&] { gameedit(h.run()); });
    EXPECT_EQ(shown_name(h), expected) << keys;
  }
}

TEST(GameEdit, EnteredAtEndOfFileReturnsAtOnceOnACleanScreen) {
  testkit::ProgramHarness h({.products = {product("Alpha")}});
  h.start();
  h.run().engine.go_bottom();
  // One step past the last record puts the table at end of file, where there is no record to show.
  h.run().engine.skip(1);
  h.keys("{Esc}");
  const testkit::Ended ended = h.call([&] { gameedit(h.run()); });
  EXPECT_FALSE(ended.keys_ran_out);
  // The Esc is still in the queue: gameedit returned before it read a key.
  EXPECT_EQ(h.backend().keys_left(), 1u);
  EXPECT_EQ(h.row(0), std::string(80, ' '));
}

// Holds one installed product that asks for a joystick, a mouse and a CGA display. The tests
// change the machine's settings to bring the warnings up or keep them away, and see from the
// emulator's batch file whether the run went through.
class InstalledProduct : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::Product p = product("Alpha", "ALPHA");
    p.joystick = "R";
    p.mouse = "R";
    p.display = "CGA";
    p.runcommand = "echo ran >RAN.TXT";
    // The harness takes its products when it is constructed, so it is made here and held by
    // pointer; h() may be used only after this line.
    harness_ = std::make_unique<testkit::ProgramHarness>(testkit::EditionSpec{.products = {p}});
    h().start();
    h().run().interpreter.set_emulator(host::Emulator(testkit::fake_emulator(h().home())));
    write_file(h().home() / "ALPHA" / "ALPHA.EXE", "MZ");
    write_file(h().home() / "ALPHA" / "README.TXT", "read me\r\n");
  }
  testkit::ProgramHarness& h() { return *harness_; }
  // Enters the record screen afresh for each key string, so a string has to spell out the whole
  // way from the record to the state under test.
  testkit::Ended play(const std::string& keys) {
    h().keys(keys);
    return h().call([&] { gameedit(h().run()); });
  }
  std::filesystem::path subdirectory() { return h().home() / "ALPHA"; }
  // The product's command line reached the emulator's batch file.
  bool ran() {
    // The CR LF belongs to the match, so the product's command must end its line in the batch
    // file, with nothing added behind it.
    const bool ran = read_file(subdirectory() / "EMU.BAT").find("CALL echo ran >RAN.TXT\r\n") !=
                     std::string::npos;
    // Removes the batch file so that the next call reports a new run and not this one. Where no
    // file was made, remove just returns false.
    std::filesystem::remove(subdirectory() / "EMU.BAT");
    return ran;
  }

 private:
  std::unique_ptr<testkit::ProgramHarness> harness_;
};

// The first pass answers N and must leave the files alone; the second answers Y on the same
// installation and must take the subdirectory as well.
TEST_F(InstalledProduct, DeleteRemovesTheFilesAndTheSubdirectory) {
  EXPECT_FALSE(play("DN{Esc}").keys_ran_out);
  EXPECT_TRUE(std::filesystem::exists(subdirectory() / "README.TXT"));
  EXPECT_FALSE(play("DY{Esc}").keys_ran_out);
  EXPECT_FALSE(std::filesystem::exists(subdirectory()));
  EXPECT_EQ(read_file(h().home() / "Y.$$$"), "y\r\x1a");
  EXPECT_EQ(h().text_at(23, 1, 78), std::string(testing::not_installed_keys_row));
  // After the deletion an empty DOS path still leads to the program directory, so later relative
  // paths do not point into the removed subdirectory.
  EXPECT_EQ(h().run().dos.to_host(""), h().home().string());
}

// The delete takes the product's files but not a nested directory. SAVES keeps the product's
// subdirectory in being, and that is enough for the key row to go on showing the product as
// installed.
TEST_F(InstalledProduct, DeleteKeepsASubdirectoryTheProductMadeAndStillCountsItInstalled) {
  write_file(subdirectory() / "SAVES" / "GAME.SAV", "x");
  play("DY{Esc}");
  EXPECT_FALSE(std::filesystem::exists(subdirectory() / "README.TXT"));
  EXPECT_TRUE(std::filesystem::exists(subdirectory() / "SAVES" / "GAME.SAV"));
  EXPECT_EQ(h().text_at(23, 1, 78), std::string(testing::installed_keys_row));
}

TEST_F(InstalledProduct, WarningsAreAskedInOrderAndAnyNoCancelsTheRun) {
  h().run().set_flag("GAMEPORT", false);
  h().run().set_flag("RODENT", false);
  h().run().set_text("MONITOR", "MONO");
  // Each Y leads to the next question. The keys stop right at a question, which leaves it on the
  // screen to be compared: "RY" has passed the joystick and waits at the mouse.
  const std::vector<std::pair<std::string, std::string>> asked = {
      {"R", "a joystick"}, {"RY", "a mouse"}, {"RYY", "a CGA display"}};
  for (const auto& [keys, what] : asked) {
    EXPECT_TRUE(play(keys).keys_ran_out);
    EXPECT_EQ(h().row(23), padded_warning(what)) << keys;
    EXPECT_SHOWN(h(), 24, 0, "your PC may \"lock up\", but no damage will be done. Continue (Y/N)?")
        << keys;
  }
  // Esc counts as a no. In the last string the first Esc answers the mouse question and the second
  // leaves the record screen.
  for (const char* keys : {"RN{Esc}", "RYN{Esc}", "RYYN{Esc}", "RY{Esc}{Esc}"}) {
    EXPECT_FALSE(play(keys).keys_ran_out) << keys;
    EXPECT_FALSE(ran()) << keys;
    EXPECT_EQ(h().text_at(23, 1, 78), std::string(testing::installed_keys_row)) << keys;
  }
  EXPECT_FALSE(play("RYYY{Esc}").keys_ran_out);
  EXPECT_TRUE(ran());
  // The run changes back to the program directory when it ends. The first character of EXEDIR is
  // dropped because curdir gives the path without it.
  EXPECT_EQ(h().run().dos.curdir(), h().run().text("EXEDIR").substr(1));
}

TEST_F(InstalledProduct, RunsWithoutWarningsOnAMachineThatHasEverything) {
  h().run().set_flag("GAMEPORT", true);
  h().run().set_flag("RODENT", true);
  h().run().set_text("MONITOR", "COLOR");
  // Esc right after r also proves that no question came up: a warning would have taken the Esc as
  // its no, and the screen would then have run out of keys.
  EXPECT_FALSE(play("r{Esc}").keys_ran_out);
  EXPECT_TRUE(ran());
  // Not one word of the line was carried out by the program itself.
  EXPECT_FALSE(std::filesystem::exists(subdirectory() / "RAN.TXT"));
}

// A missing emulator or display is named once the screen is restored, until a key.
TEST(GameEdit, AnEmulatorThatCannotStartIsNamed) {
  testkit::Product p = product("Alpha", "ALPHA");
  p.runcommand = "GO";
  testkit::ProgramHarness h({.products = {p}});
  h.start();
  write_file(h.home() / "ALPHA" / "GO.BAT", "@echo off\r\n");
  // The second program is one that exists on the host, so that the missing display is the reason
  // reported and not a missing emulator.
  const std::vector<std::pair<host::EmulatorSettings, std::string>> cases = {
      {{.program = {"/nonexistent/emulator"}},
       "The DOS emulator (/nonexistent/emulator) is not installed."},
      {{.program = {"/bin/true"}, .display_available = false},
       "The DOS emulator needs a graphical display (X11 or Wayland); there is none."},
  };
  for (const auto& [settings, message] : cases) {
    h.run().interpreter.set_emulator(host::Emulator(settings));
    h.keys("R");
    EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
    // The message starts in column 5 and may fill the 75 columns left of the row. The display
    // message has exactly 75 characters and gets no padding; with a longer one the unsigned
    // subtraction would wrap and the string constructor would throw.
    EXPECT_EQ(h.row(5), "     " + message + std::string(75 - message.size(), ' '));
    EXPECT_SHOWN(h, 6, 5, "Press any key to continue...");
    h.keys(" {Esc}");
    EXPECT_FALSE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
    EXPECT_EQ(h.text_at(23, 1, 78), std::string(testing::installed_keys_row));
  }
}

TEST(GameEdit, CommandsOnAProductThatIsNotInstalled) {
  testkit::Product p = product("Alpha", "ALPHA");
  p.runcommand = "echo ran >RAN.TXT";
  testkit::ProgramHarness h({.products = {p}});
  h.start();
  h.keys("D");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  // The message has 58 characters, and with 21 blanks it fills columns 1 to 79, so nothing of the
  // key row may remain behind it.
  EXPECT_EQ(h.text_at(23, 1, 79),
            "This program is not installed. Strike any key to continue." + std::string(21, ' '));
  h.keys(
      "x"
      "RH{Esc}");  // x answers the message; run and help do nothing
  EXPECT_FALSE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_FALSE(std::filesystem::exists(h.home() / "RAN.TXT"));
}

TEST(GameEdit, ABlankLibraryFileNameInstallsNothingAndEndsWithTheNotFoundMessage) {
  testkit::ProgramHarness h({.products = {product("Alpha", "")}});
  h.start();
  write_file(h.home() / "LIB" / ".zip",
             "not an archive");  // would unpack into the program directory
  testing::link_unzip(h.home());
  h.run().set_text("DEFLIBLOC", testing::dos_path(h, h.home() / "LIB"));
  h.keys("I{Enter}");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_SHOWN(h, 24, 0, "The program selected was not found in ");
}

TEST(GameEdit, ALibraryFileNameThatIsNotPlainNeverCountsAsInstalled) {
  // The process number keeps test runs at the same time apart, for this folder lies beside the
  // program directory. Modulo 10000 leaves at most "V" and four digits, so that with "..\" the
  // name still fits the field's eight characters: 23456 gives "..\V3456".
  const std::string outside = "V" + std::to_string(::getpid() % 10000);
  testkit::ProgramHarness h({.products = {product("Alpha", "..\\" + outside)}});
  h.start();
  const auto victim = h.home().parent_path() / outside;
  write_file(victim / "KEEP.TXT", "keep");
  // The first D brings the message, x answers it, and the second D brings it again: the refusal
  // leaves the product not installed.
  h.keys("DxD");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_SHOWN(h, 23, 1, "This program is not installed.");
  EXPECT_TRUE(std::filesystem::exists(victim / "KEEP.TXT"));
  // The folder is outside the program directory, so the test removes it itself.
  std::filesystem::remove_all(victim);
}

// A product's subdirectory that is a symbolic link leads outside the program directory:
// it never counts as installed, and the installer does not unpack through it.
TEST(GameEdit, ASubdirectoryThatIsALinkIsNeverInstalledNorUnpackedInto) {
  testkit::ProgramHarness h({.products = {product("Alpha", "ALPHA")}});
  h.start();
  const auto victim = h.home() / "elsewhere";
  write_file(victim / "KEEP.TXT", "keep");
  std::filesystem::create_directory_symlink(victim, h.home() / "ALPHA");
  h.keys("DxD");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_SHOWN(h, 23, 1, "This program is not installed.");
  EXPECT_TRUE(std::filesystem::exists(victim / "KEEP.TXT"));

  // An archive under the product's own name lets the install get past the search for the file, so
  // that it is the link in place of the subdirectory that stops it.
  write_file(h.home() / "LIB" / "ALPHA.ZIP", "archive");
  testing::link_unzip(h.home());
  h.run().set_text("DEFLIBLOC", testing::dos_path(h, h.home() / "LIB"));
  h.keys("I{Enter}");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_SHOWN(h, 24, 0, "Subdirectory was not created!");
  EXPECT_EQ(std::filesystem::directory_iterator(victim)->path().filename(), "KEEP.TXT");
}

TEST(GameEdit, ReadsTheAdditionalInformationInTheMemoViewer) {
  testkit::Product p = product("Alpha");
  // Twelve lines are more than the eight the record screen has room for.
  for (int i = 1; i <= 12; ++i) p.advert += "Advert line " + std::to_string(i) + "\r\n";
  testkit::ProgramHarness h({.products = {p}});
  h.start();
  h.keys("A");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_SHOWN(h, 15, 3, "Advert line 1");
  // The first Esc closes the viewer, the second leaves the record screen.
  h.keys("A{Esc}{Esc}");
  EXPECT_FALSE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
}

// Both memo readers lay a memo out the same way: only CR LF ends a line, a lone CR or LF shows
// as its glyph, and a soft return (8D 0A) is the blank between two words.
TEST(GameEdit, RecordScreenAndViewerShowMemoLineEndsAlike) {
  testkit::Product p = product("Alpha");
  p.advert = "one\ntwo\rthree\r\nfour\x8D\nfive\r\nsix";
  testkit::ProgramHarness h({.products = {p}});
  h.start();
  // With no keys the record screen's own drawing is read; with A the viewer's, from the same rows.
  for (const char* keys : {"", "A"}) {
    h.keys(keys);
    EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
    // The lone LF and CR are compared as the bytes in the screen cells. The blank after "three"
    // shows that the line ended at the CR LF.
    EXPECT_EQ(h.text_at(15, 3, 14), "one\ntwo\rthree ") << keys;
    EXPECT_EQ(h.text_at(16, 3, 10), "four five ") << keys;
    EXPECT_EQ(h.text_at(17, 3, 4), "six ") << keys;
  }
}

// The description band and the viewer scrolled past the record screen's eight lines: a text
// that an editor wrapped at 30 columns with soft returns fills the 74 columns again.
TEST(GameEdit, SoftReturnsRewrapInTheDescriptionAndInTheScrolledViewer) {
  const std::string editor_wrapped =
      "Steer your barge through the\x8D\nflooded streets of an old town\x8D\n"
      "and bring every crate home in\x8D\ntime.";
  testkit::Product p = product("Alpha");
  p.descriptio = editor_wrapped + "\r\nlone\nlf";
  p.advert = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n" + editor_wrapped;
  testkit::ProgramHarness h({.products = {p}});
  h.start();
  // These words take 69 columns. "every" with the blank before it would need 75, one more than the
  // 74 there are, so it starts the next row.
  std::string first = "Steer your barge through the flooded streets of an old town and bring";
  first.resize(74, ' ');
  h.keys("");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_EQ(h.text_at(10, 3, 74), first);
  EXPECT_EQ(h.text_at(11, 3, 26), "every crate home in time. ");
  EXPECT_EQ(h.text_at(12, 3, 8), "lone\nlf ");
  EXPECT_EQ(h.text_at(22, 3, 2), "8 ") << "the ninth line is the viewer's";
  h.keys("A{Down}{Down}");
  EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
  EXPECT_EQ(h.text_at(15, 3, 2), "3 ");
  EXPECT_EQ(h.text_at(21, 3, 74), first);
  EXPECT_EQ(h.text_at(22, 3, 26), "every crate home in time. ");
}

// Every key of the screen reaches its command, whichever case a letter is typed in: on an
// installed Alpha (text files, a long memo, an emulator that cannot start) followed by Beta,
// which is not installed. Each command is seen by what it shows first.
TEST(GameEdit, EveryKeyReachesItsCommand) {
  struct Case {
    const char* typed;
    bool returns;  // gameedit returned before the keys ran out
    int row, col;
    const char* shown;
  };
  const char* const delete_question = "Delete this program from your hard disk? (Y/N)";
  const char* const cannot_run = "The DOS emulator (/nonexistent/emulator) is not installed.";
  const char* const install_question = "Install from which diskette drive (A:,B:,C:,D:,etc.)?";
  const char* const text_files = "These are the text files for the program. (Some may be empty)";
  // The blank in "Beta " proves that the last letter of "Alpha" was cleared when the next record
  // was drawn. The install cases page to Beta first because the install question is asked for a
  // product that is not installed.
  const Case cases[] = {
      {"{Esc}", true, 1, 8, "Alpha"},
      {"X", true, 1, 8, "Alpha"},
      {"x", true, 1, 8, "Alpha"},
      {"{Enter}", false, 1, 8, "Beta "},
      {"{PgDn}", false, 1, 8, "Beta "},
      {"{Down}", false, 1, 8, "Beta "},
      {"{PgDn}{PgUp}", false, 1, 8, "Alpha"},
      {"{PgDn}{Up}", false, 1, 8, "Alpha"},
      {"D", false, 23, 1, delete_question},
      {"d", false, 23, 1, delete_question},
      {"R", false, 5, 5, cannot_run},
      {"r", false, 5, 5, cannot_run},
      {"{PgDn}I", false, 6, 5, install_question},
      {"{PgDn}i", false, 6, 5, install_question},
      {"H", false, 5, 10, text_files},
      {"h", false, 5, 10, text_files},
      {"A{Down}", false, 15, 3, "Line 2 "},  // the viewer scrolls; the record screen would page
      {"a{Down}", false, 15, 3, "Line 2 "},
      {"e", false, 23, 1, " <PgDn>-Next"},  // any other key: the record drawn again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testkit::Product alpha = product("Alpha", "ALPHA");
    alpha.runcommand = "GO";
    alpha.docfile = "README.TXT";
    for (int i = 1; i <= 12; ++i) alpha.advert += "Line " + std::to_string(i) + "\r\n";
    // A new harness for each case keeps the record position and the state left by one command out
    // of the next.
    testkit::ProgramHarness h({.products = {alpha, product("Beta", "BETA")}});
    h.start();
    write_file(h.home() / "ALPHA" / "GO.BAT", "@echo off\r\n");
    write_file(h.home() / "ALPHA" / "README.TXT", "read me\r\n");
    // With an emulator that cannot start, R ends at a message that can be read on the screen, and
    // no program is run.
    h.run().interpreter.set_emulator(host::Emulator({.program = {"/nonexistent/emulator"}}));
    h.run().engine.go_top();
    h.keys(c.typed);
    EXPECT_EQ(h.call([&] { gameedit(h.run()); }).keys_ran_out, !c.returns);
    EXPECT_SHOWN(h, c.row, c.col, c.shown);
  }
}

}  // namespace
}  // namespace tarnix::record
