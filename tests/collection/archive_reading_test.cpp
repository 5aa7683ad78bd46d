// Reading archives without unpacking them: the central directory, the members' bytes in this
// process or through unzip, and the fields the listing gives.
#include <gtest/gtest.h>

#include "collection/archive_fields.h"
#include "collection/member_text.h"
#include "collection/zip_listing.h"
#include "collection_fixture.h"
#include "host/process_environment.h"
#include "sample/implode_zip.h"
#include "testkit/temp_dir.h"

namespace tarnix::collection {
namespace {

using namespace testing;

// Reads the file byte for byte; binary mode keeps CR and LF as they are. A file that does not open
// gives an empty string.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The skip in SetUp keeps the test body from running on a machine without both programs. The
// temporary folder belongs to one test, so archives of different tests do not meet.
class ArchiveReading : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zip_present()) GTEST_SKIP() << "zip or unzip missing";
  }
  std::string zipped(const std::vector<std::pair<std::string, std::string>>& members,
                     const std::string& options = "") {
    // The counter gives a1.zip, a2.zip and so on. A fresh name matters because zip adds to an
    // archive that already exists instead of replacing it.
    const fs::path archive = fs::path(temp.path()) / ("a" + std::to_string(++made_) + ".zip");
    make_zip(archive, members, options);
    return read_all(archive);
  }
  testkit::TempDir temp{"tarnix-zip"};
  int made_ = 0;
};

TEST_F(ArchiveReading, StoredAndDeflatedMembersAreReadWithinTheirLimit) {
  const std::string text(20000, 'x');
  // -0 stores the members and -9 deflates them, so the same expectations go through both ways of
  // reading.
  for (const char* options : {"-0", "-9"}) {
    const std::string archive = zipped({{"DIR/FILE_ID.DIZ", text}, {"A.COM", "x"}}, options);
    const ZipListing listing = read_zip_listing(archive);
    ASSERT_EQ(listing.problem, "") << options;
    ASSERT_EQ(listing.members.size(), 2u) << options;
    const ZipMember& diz = listing.members[0];
    EXPECT_EQ(diz.base_name(), "FILE_ID.DIZ");
    EXPECT_FALSE(diz.top_level());
    EXPECT_EQ(unpack_member(archive, diz, 100000).bytes, text) << options;
    // A limit of 100 against 20000 bytes gives the first 100 and sets `cut`; that is a shortened
    // result, not a problem.
    const MemberBytes part = unpack_member(archive, diz, 100);
    EXPECT_EQ(part.bytes, text.substr(0, 100)) << options;
    EXPECT_TRUE(part.cut);
  }
}

TEST_F(ArchiveReading, DamageAndEncryptionAreReasonsNotCrashes) {
  const std::string archive = zipped({{"FILE_ID.DIZ", "Hello there"}}, "-0");
  EXPECT_NE(read_zip_listing("").problem, "");
  // The end record of an archive without a comment takes 22 bytes. With five cut off, its
  // signature is still there but the record is incomplete.
  EXPECT_NE(read_zip_listing(archive.substr(0, archive.size() - 5)).problem, "");
  // The signature and 18 bytes of 0xFF make a complete 22-byte end record whose counts and offsets
  // are all at their highest, far outside these 122 bytes.
  EXPECT_NE(
      read_zip_listing(std::string(100, 'P') + "PK\x05\x06" + std::string(18, '\xFF')).problem, "");

  std::string flipped = archive;
  // The member is stored, so its text lies readable in the archive and one letter can be changed
  // in place. The directory is untouched: the listing still gives one member, and the damage shows
  // when the bytes are checked against the CRC.
  flipped[flipped.find("Hello")] = 'J';
  const ZipListing listing = read_zip_listing(flipped);
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(unpack_member(flipped, listing.members[0], 1000).problem,
            "damaged member (CRC does not match)");
  ZipMember moved = listing.members[0];
  // An offset 256 bytes short of 4 GiB, far past the end of this small archive, must be refused
  // before anything is read there.
  moved.local_header = 0xFFFFFF00;
  EXPECT_NE(unpack_member(flipped, moved, 1000).problem, "");

  const std::string secret = zipped({{"FILE_ID.DIZ", "Hidden"}}, "-P pass");
  // Encryption covers the member's bytes and not the directory, so the listing still finds the
  // member and the refusal comes from unpacking.
  EXPECT_EQ(unpack_member(secret, read_zip_listing(secret).members[0], 1000).problem, "encrypted");
}

TEST_F(ArchiveReading, ImplodedMembersOfOldArchivesAreReadThroughUnzip) {
  const fs::path path = fs::path(temp.path()) / "OLD.ZIP";
  // Method 6 is implode, which zip does not write, so the archive's bytes are built by
  // `imploded_zip`. The file is needed on disk as well, because unzip reads it by its path.
  write_file(path, tools::imploded_zip({{"FILE_ID.DIZ", "Old Game 1.0\r\n"}}, {}));
  const std::string archive = read_all(path);
  const ZipListing listing = read_zip_listing(archive);
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(listing.members[0].method, 6);
  const host::ProcessEnvironment env({{"PATH", std::getenv("PATH")}});
  EXPECT_EQ(read_member(archive, path.string(), listing.members[0], 1000, env).bytes,
            "Old Game 1.0\r\n");
  // The limit holds on the way through unzip too: four of the 14 bytes.
  EXPECT_EQ(read_member(archive, path.string(), listing.members[0], 4, env).bytes, "Old ");
}

// A member with nothing but a name and a date. A DOS date keeps the years since 1980 in its top
// seven bits, then four bits of month and five of day: 0x1A21 is 13, 1, 1, or 1993-01-01.
ZipMember member(std::string name, std::uint16_t dos_date = 0x1A21) {
  ZipMember m;
  m.name = std::move(name);
  m.dos_date = dos_date;
  return m;
}

TEST(ArchiveFields, RunCommandAndTextFilesFromTheListing) {
  struct Case {
    std::vector<std::string> names;
    const char* stem;
    const char* runcommand;
    const char* docfile;
  };
  // A lone program is the run command. Among several, the one named like the archive wins, or a
  // batch file; A.EXE and B.EXE alone leave it empty. Programs in a subfolder do not count, nor
  // does a name with a blank. DOCFILE takes the text files in upper case, and where there are none
  // it falls back to a top-level file, as with A.EXE and DATA.BIN.
  const Case cases[] = {
      {{"GAME.EXE", "GAME.DAT", "readme.txt"}, "X", "GAME.EXE", "README.TXT"},
      {{"SETUP.EXE", "TOOL.EXE", "TOOL.DOC"}, "TOOL", "TOOL.EXE", "TOOL.DOC"},
      {{"A.EXE", "B.EXE", "PLAY.BAT"}, "X", "PLAY.BAT", "PLAY.BAT"},
      {{"A.EXE", "B.EXE"}, "X", "", "A.EXE"},
      {{"SUB/GAME.EXE", "SUB/", "DATA.BIN"}, "X", "", "DATA.BIN"},
      {{"my prog.exe", "FILE_ID.DIZ", "WHATSNEW.TXT", "ORDER.FRM"},
       "X",
       "",
       "FILE_ID.DIZ WHATSNEW.TXT"},
  };
  for (const Case& c : cases) {
    std::vector<ZipMember> members;
    for (const std::string& name : c.names) members.push_back(member(name));
    const ArchiveFields fields = archive_fields(members, c.stem);
    EXPECT_EQ(fields.runcommand, c.runcommand) << c.names.front();
    EXPECT_EQ(fields.docfile, c.docfile) << c.names.front();
  }
  // DOCFILE fits its 80 characters and still ends with the mark.
  std::vector<ZipMember> many;
  // Thirty names with blanks between them come to 289 characters, so most must be left out.
  // DOC0.TXT is the mark, and the blank before it in the check below shows that other names still
  // stand ahead of it.
  for (int i = 0; i < 30; ++i) many.push_back(member("DOC" + std::to_string(i) + ".TXT"));
  const std::string docfile = archive_fields(many, "X").docfile;
  EXPECT_LE(docfile.size(), 80u);
  EXPECT_TRUE(docfile.ends_with(" DOC0.TXT")) << docfile;
  // The newest member's date; a member of a broken date counts for none.
  const std::vector<ZipMember> dated = {member("A", 0x1A21), member("B", 0x2C5F),
                                        member("C", 0xFFFF)};
  // 0x2C5F is 22, 2, 31, hence 20020231: the day is not measured against the length of its month.
  // 0xFFFF would be the latest of the three, but its month is 15, so it is passed over.
  EXPECT_EQ(archive_fields(dated, "X").reldate, "20020231");
}

}  // namespace
}  // namespace tarnix::collection
