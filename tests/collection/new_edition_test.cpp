// A new edition from folders of archives: what the program reads afterwards, what hostile
// names and files become, and that a refused or stopped run leaves nothing behind.
#include "collection/new_edition.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

#include "collection_fixture.h"
#include "host/command_line.h"
#include "host/process_environment.h"
#include "startup/edition_identity.h"
#include "testkit/temp_dir.h"

namespace tarnix::collection {
namespace {

using namespace testing;

// PATH is the single variable handed on, enough to find zip programs; nothing else from the
// tester's environment can sway a run.
host::ProcessEnvironment environment() {
  return host::ProcessEnvironment({{"PATH", std::getenv("PATH")}});
}

// The date is fixed so that ADDDATE can be compared. Fields not set here keep their defaults,
// which the tests rely on for the drive letter and the MISC type.
NewEditionRequest request_for(const fs::path& dir, const fs::path& source) {
  NewEditionRequest request;
  request.dir = dir;
  request.sources = {source};
  request.today = "20270104";
  return request;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `dir` is named but not created, so a test decides whether the edition finds no folder, an empty
// one or one in use. `source` comes into being with the first archive written to it.
class NewEdition : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zip_present()) GTEST_SKIP() << "zip or unzip missing";
  }
  testkit::TempDir temp{"tarnix-new"};
  fs::path source = fs::path(temp.path()) / "src";
  fs::path dir = fs::path(temp.path()) / "ed";
};

// Six archives, each described in a different way: FILE_ID.DIZ, DESC.SDI, FILES.BBS, DESCRIPT.ION,
// a READ.ME inside the archive, and nothing at all. The checks then follow each one into its table
// row.
TEST_F(NewEdition, MakesTablesLibraryAndSettingsFromEachDescriptionSource) {
  make_zip(source / "GAMES" / "ARCADE" / "blaster.zip",
           {{"FILE_ID.DIZ", "Star Blaster v2.1 - arcade action\r\nby Nebula Soft\r\n"},
            {"README.TXT", "read me"},
            {"BLAST.EXE", "MZ"},
            {"BLAST.DAT", "data"}});
  make_zip(source / "GAMES" / "ARCADE" / "sdi.zip",
           {{"DESC.SDI", "Desk Tool 1.2"}, {"GO.BAT", "@x"}, {"T.EXE", "MZ"}});
  make_zip(source / "UTIL" / "diskutil.zip", {{"DU.COM", "x"}});
  make_zip(source / "UTIL" / "ion.zip", {{"ION.COM", "x"}});
  make_zip(source / "UTIL" / "readme.zip",
           {{"READ.ME", "Read Only Tool\r\nsecond line"}, {"DATA.BIN", "x"}});
  write_file(source / "UTIL" / "FILES.BBS",
             "DISKUTIL.ZIP 12345 01-02-93 Disk usage lister (c) 1993 Ann Byte\r\n");
  write_file(source / "UTIL" / "DESCRIPT.ION", "ion.zip Ion Storm\r\n");
  make_zip(source / "top.zip", {{"TOP.COM", "x"}});

  NewEditionRequest request = request_for(dir, source);
  request.title = "My Archives";
  request.notice = "(c) 2027 Ann";
  std::vector<std::string> announced;
  // The name arrives as a view, so it is copied into a string that stays valid after the call.
  request.operation_started = [&](std::string_view name) { announced.emplace_back(name); };
  const NewEditionOutcome outcome = new_edition(environment(), request);
  ASSERT_TRUE(outcome.ok()) << outcome.cause;
  EXPECT_EQ(announced, std::vector<std::string>{"new_edition"});
  EXPECT_EQ(outcome.products, 6u);

  const auto rows = product_rows(dir);
  ASSERT_EQ(rows.size(), 6u);
  const Row& blaster = *row_of(rows, "BLASTER");
  EXPECT_EQ(blaster.at("NAME"), "Star Blaster");
  EXPECT_EQ(blaster.at("VENDOR"), "Nebula Soft");
  EXPECT_EQ(blaster.at("TYPE"), "ARCADE");
  EXPECT_EQ(blaster.at("ADDDATE"), "20270104");
  EXPECT_EQ(blaster.at("RUNCOMMAND"), "BLAST.EXE");
  EXPECT_EQ(blaster.at("DOCFILE"), "FILE_ID.DIZ README.TXT");  // a top-level text file last
  EXPECT_EQ(blaster.at("DISKNUM"), "1");
  // FILESIZE is the size of the archive itself, not of what it unpacks to.
  EXPECT_EQ(blaster.at("FILESIZE"),
            std::to_string(fs::file_size(source / "GAMES/ARCADE/blaster.zip")));
  EXPECT_EQ(blaster.at("DESCRIPTIO"), "Star Blaster v2.1 - arcade action\r\nby Nebula Soft\r\n");
  EXPECT_EQ(row_of(rows, "SDI")->at("NAME"), "Desk Tool");
  EXPECT_EQ(row_of(rows, "SDI")->at("RUNCOMMAND"), "GO.BAT");
  EXPECT_EQ(row_of(rows, "SDI")->at("DOCFILE"), "GO.BAT");  // no text file: the program is the mark
  EXPECT_EQ(row_of(rows, "DISKUTIL")->at("VENDOR"), "Ann Byte");
  EXPECT_EQ(row_of(rows, "DISKUTIL")->at("TYPE"), "UTIL");
  EXPECT_EQ(row_of(rows, "ION")->at("NAME"), "Ion Storm");
  EXPECT_EQ(row_of(rows, "README")->at("NAME"), "Read Only Tool");
  EXPECT_EQ(row_of(rows, "README")->at("RUNCOMMAND"), "");
  EXPECT_EQ(row_of(rows, "TOP")->at("NAME"), "TOP");  // no description: the archive's name
  // top.zip lies directly in the source, with no folder to name its type, and so falls to the
  // default.
  EXPECT_EQ(row_of(rows, "TOP")->at("TYPE"), "MISC");

  struct stat library {
  }, original{};
  ASSERT_EQ(::stat((dir / "LIBRARY" / "BLASTER.ZIP").c_str(), &library), 0);
  ASSERT_EQ(::stat((source / "GAMES/ARCADE/blaster.zip").c_str(), &original), 0);
  // Equal inode numbers prove a link instead of a copy. Source and edition lie in the same
  // temporary folder, so linking is possible here.
  EXPECT_EQ(library.st_ino, original.st_ino);  // a hard link on the same file system
  const auto identity = startup::read_edition_identity(dir);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->title, "My Archives");
  // The notice comes back with a comma and a blank in front, ready to follow other text.
  EXPECT_EQ(startup::edition_notice(dir), ", (c) 2027 Ann");
  EXPECT_EQ(identity->library_drive, 'L');
  EXPECT_EQ(identity->sources, std::vector<std::string>{source.string()});
  EXPECT_EQ(identity->id.size(), 32u);  // the user's marks know the edition by it
  // Both settings files must name the same drive that the identity gives as `library_drive`.
  EXPECT_NE(read_all(dir / "DEFAULTS.MEM").find("L:"), std::string::npos);
  EXPECT_NE(read_all(dir / "ZIPSOURC.MEM").find("L:"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "UNZIP.EXE"));
  const table::DbfTable types({(dir / "DBTYPES.DBF").string(), "DBTYPES.DBF", "", ""});
  EXPECT_EQ(types.record_count(), 3u);  // ARCADE, MISC, UTIL
  const std::string report = read_all(dir / kReportFile);
  // The report quotes the line a guessed value came from, so a user can judge the guess; a value
  // taken from the archive's name is said to be so.
  EXPECT_NE(report.find("VENDOR \"Nebula Soft\" from the line \"by Nebula Soft\""),
            std::string::npos);
  EXPECT_NE(report.find("NAME from the archive's name"), std::string::npos);
}

TEST_F(NewEdition, HostileNamesAndFilesGetReportLinesAndSoundDefaults) {
  const std::string diz = "Fine Program\r\n";
  // Nine names that cannot be used as they are or that clash: a blank, a DOS device, an accented
  // letter as UTF-8 and as a single byte, two that shorten to a third, shell characters, and a
  // leading dash that a program could take for an option.
  for (const char* name :
       {"my game.zip", "CON.zip", "caf\xC3\xA9.zip", "caf\x82.zip", "longname1.zip",
        "longname2.zip", "LONGNAME.zip", "a;b&c.zip", "-rf.zip"})
    make_zip(source / name, {{"FILE_ID.DIZ", diz}, {"X.COM", "x"}});
  // Three MiB on one line: the text has to be read in part and then cut again to fit the
  // description.
  make_zip(source / "big.zip", {{"FILE_ID.DIZ", std::string(3 << 20, 'A') + "\n"}});
  // The length 9 is given because the literal begins with a zero byte, where a plain C string
  // would end.
  make_zip(source / "binary.zip",
           {{"FILE_ID.DIZ", std::string("\x00\x01\x1B[31m\xFF\xFE", 9) + "Name\n"}});
  // The password hides the member's bytes but not its name, so this archive still becomes a
  // product, with a report line in place of its description.
  make_zip(source / "secret.zip", {{"FILE_ID.DIZ", "Hidden\r\n"}, {"S.COM", "x"}}, "-P pass");
  write_file(source / "empty.zip", "");
  write_file(source / "broken.zip", "PK\x03\x04 not really");
  // Thirty bytes take away the 22-byte end record and the last eight of the directory, so the
  // members cannot be listed.
  std::string cut = read_all(source / "my game.zip");
  write_file(source / "cut.zip", cut.substr(0, cut.size() - 30));
  // Opening a pipe for reading waits until someone writes to it. The run must tell by the file's
  // type that it is not a plain file, or this test would hang.
  ASSERT_EQ(::mkfifo((source / "pipe.zip").c_str(), 0600), 0);
  const fs::path outside = fs::path(temp.path()) / "outside";
  make_zip(outside / "far.zip", {{"FILE_ID.DIZ", "Far away\r\n"}});
  // One link leads to a folder and one to a file, both outside the source; neither may bring
  // far.zip into the edition.
  fs::create_directory_symlink(outside, source / "linked");
  fs::create_symlink(outside / "far.zip", source / "far.zip");
  write_file(source / "other.lzh", "-lh5-");

  const NewEditionOutcome outcome = new_edition(environment(), request_for(dir, source));
  ASSERT_TRUE(outcome.ok()) << outcome.cause;
  const auto rows = product_rows(dir);
  std::set<std::string> catnames;
  for (const Row& row : rows) {
    EXPECT_TRUE(host::is_plain_dos_name(row.at("CATNAME"))) << row.at("CATNAME");
    // `insert` reports false for a name already in the set, so a CATNAME given twice fails here.
    EXPECT_TRUE(catnames.insert(row.at("CATNAME")).second) << row.at("CATNAME");
    EXPECT_TRUE(fs::is_regular_file(dir / "LIBRARY" / (row.at("CATNAME") + ".ZIP")));
    // These characters separate folders or mean something to a command line, so they may not reach
    // fields that name files to open or run.
    for (const std::string_view field : {"DOCFILE", "RUNCOMMAND"})
      EXPECT_EQ(row.at(std::string(field)).find_first_of("/\\;&|<>"), std::string::npos);
    // 0x1A is the DOS end-of-file mark and would end the text early for a program that heeds it.
    EXPECT_EQ(row.at("DESCRIPTIO").find('\x1A'), std::string::npos);
    EXPECT_LE(row.at("DESCRIPTIO").size(), 4000u);
  }
  EXPECT_EQ(rows.size(), 12u);  // the nine names, big, binary and secret
  EXPECT_TRUE(catnames.contains("LONGNAME"));
  EXPECT_FALSE(catnames.contains("CON"));
  // The zero byte, the colour sequence and the two high bytes ahead of the word leave no trace in
  // the name.
  EXPECT_EQ(row_of(rows, "BINARY")->at("NAME"), "Name");
  const std::string report = read_all(dir / kReportFile);
  for (const char* line :
       {"empty.zip: passed over: empty file", "pipe.zip: passed over: not a plain file",
        "far.zip: passed over: a link", "other.lzh: passed over: an LZH archive",
        "broken.zip: passed over:", "cut.zip: passed over:", "FILE_ID.DIZ not read: encrypted",
        "FILE_ID.DIZ read in part"})
    EXPECT_NE(report.find(line), std::string::npos) << line;
  EXPECT_EQ(report.find("Far away"), std::string::npos);  // the linked folder was not entered
  // A build folder left beside the edition would make a fourth entry.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(temp.path()), {}).size(),
            3u);  // src, outside, ed
}

TEST_F(NewEdition, RefusesAFolderInUseAndLeavesNothingWhenStopped) {
  make_zip(source / "one.zip", {{"ONE.COM", "x"}});
  make_zip(source / "two.zip", {{"TWO.COM", "x"}});
  write_file(dir / "KEEP.TXT", "mine");
  NewEditionOutcome outcome = new_edition(environment(), request_for(dir, source));
  EXPECT_EQ(outcome.failure, NewEditionFailure::edition_exists);
  // The refusal has to come before anything is written or removed, so the user's file is still as
  // it was.
  EXPECT_EQ(read_all(dir / "KEEP.TXT"), "mine");
  // The folder in use must go first, or the next run could be refused for it and not for the
  // missing source.
  fs::remove_all(dir);

  outcome = new_edition(environment(), request_for(dir, fs::path(temp.path()) / "missing"));
  EXPECT_EQ(outcome.failure, NewEditionFailure::source_missing);

  NewEditionRequest request = request_for(dir, source);
  int polls = 0;
  // The first poll answers no and the second yes, so the run is stopped after it has begun and not
  // at the door.
  request.stopped = [&] { return ++polls > 1; };
  outcome = new_edition(environment(), request);
  EXPECT_EQ(outcome.failure, NewEditionFailure::interrupted);
  // Comparing the whole list of entries, not just asking for `dir`, also catches a half-built
  // folder under another name.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(temp.path()), {}),
            std::vector<fs::path>{source});  // neither DIR nor the folder it was built in

  fs::create_directory(dir);  // an empty folder is taken
  EXPECT_TRUE(new_edition(environment(), request_for(dir, source)).ok());

  // Editions made inside the folder they read do not read each other's libraries.
  for (const char* inner : {"ed1", "ed2"}) {
    // When ed2 is made, ed1 already lies inside the source with two archives in its library.
    // Reading those as well would give four products instead of two.
    outcome = new_edition(environment(), request_for(source / inner, source));
    ASSERT_TRUE(outcome.ok()) << outcome.cause;
    EXPECT_EQ(outcome.products, 2u) << inner;
  }
}

}  // namespace
}  // namespace tarnix::collection
