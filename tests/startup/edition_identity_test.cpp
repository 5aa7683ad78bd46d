// An edition made from a collection carries its own title, notice and library drive in
// EDITION.JSON; a vendor edition, or one whose file is damaged, keeps the vendor's.
#include "startup/edition_identity.h"

#include <gtest/gtest.h>

#include <fstream>

#include "startup/edition.h"
#include "startup/program_home.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::startup {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// caller can read it at once. Opening it replaces any earlier text, which lets one test write
// several versions in turn.
void write_identity(const fs::path& dir, const std::string& text) {
  std::ofstream(dir / "EDITION.JSON", std::ios::binary) << text;
}

TEST(EditionIdentity, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  const testkit::TempDir dir("tarnix-identity");
  EditionIdentity identity;
  // A byte above 0x7F, two quotes and a final backslash: the title has to come back from the JSON
  // byte for byte, as do the two-byte sequence in the sources and their order.
  identity.title = "Caf\x82 \"Archives\"\\";
  identity.notice = "(c) 2027";
  identity.library_drive = 'L';
  identity.sources = {"/srv/dos", "/home/ann/\xC3\xA9"};
  write_identity(dir.path(), edition_identity_json(identity));
  const auto read = read_edition_identity(dir.path());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, identity.title);
  EXPECT_EQ(read->notice, identity.notice);
  EXPECT_EQ(read->library_drive, 'L');
  EXPECT_EQ(read->sources, identity.sources);
  // The notice comes back ready to append to other text: "(c) 2027" gains a leading comma and
  // space.
  EXPECT_EQ(edition_notice(dir.path()), ", (c) 2027");

  // Other members (the changed fields of an edited edition, say) are passed over.
  write_identity(dir.path(), R"({"format": 1, "changed": {"A": ["NAME"]}, "title": "T"})");
  EXPECT_EQ(edition_title(dir.path()), "T");
  // In turn: an empty file, an unclosed object, a number where text belongs, a character whose
  // code (256) does not fit in one byte, a drive of two letters, and text after the object. The
  // last one holds a usable title, yet the whole file is refused and the built-in title is shown.
  for (const char* damaged : {"", "{", R"({"title": 5})", R"({"title": "\u0100"})",
                              R"({"library_drive": "LL"})", R"({"title": "x"} trailing)"}) {
    write_identity(dir.path(), damaged);
    EXPECT_FALSE(read_edition_identity(dir.path())) << damaged;
    EXPECT_EQ(edition_title(dir.path()), edition::title) << damaged;
  }
}

TEST(EditionIdentity, StartUpShowsTheEditionsTitleAndMapsItsLibraryDrive) {
  testkit::ProgramHarness h(testkit::EditionSpec{});
  // The harness constructor has already filled the program directory; the identity must be added
  // before start(), whose results are checked below.
  write_identity(
      h.home(),
      R"({"format": 1, "title": "My Archives", "notice": "Ann's", "library_drive": "L"})");
  fs::create_directory(h.home() / "LIBRARY");
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_EQ(h.run().text("TITLE"), "My Archives");
  EXPECT_EQ(h.run().text("CNOTICE"), ", Ann's");
  EXPECT_TRUE(h.run().own_edition);  // no vendor's contact line or copyright for it

  // An empty environment keeps a TARNIX_DRIVES set in the developer's shell from deciding where L:
  // points.
  const host::ProcessEnvironment plain(host::ProcessEnvironment::Variables{});
  const host::DriveMap drives = program_drive_map(h.home(), plain, nullptr);
  // A fatal assertion, because the next line dereferences the result.
  ASSERT_NE(drives.find('L'), nullptr);
  EXPECT_EQ(fs::path(drives.find('L')->path), h.home() / "LIBRARY");
  const testkit::TempDir elsewhere("tarnix-elsewhere");
  // With both present, the L: given by TARNIX_DRIVES wins over the one in EDITION.JSON.
  const host::ProcessEnvironment mapped({{"TARNIX_DRIVES", "L=" + elsewhere.path()}});
  EXPECT_EQ(program_drive_map(h.home(), mapped, nullptr).find('L')->path, elsewhere.path());
}

TEST(EditionIdentity, AVendorEditionKeepsItsOwnTexts) {
  testkit::ProgramHarness h(testkit::EditionSpec{});
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_EQ(h.run().text("TITLE"), edition::title);
  EXPECT_EQ(h.run().text("CNOTICE"), edition::notice);
  EXPECT_FALSE(h.run().own_edition);
  // Without EDITION.JSON and without TARNIX_DRIVES there is no L: at all.
  EXPECT_EQ(program_drive_map(
                h.home(), host::ProcessEnvironment(host::ProcessEnvironment::Variables{}), nullptr)
                .find('L'),
            nullptr);
}

}  // namespace
}  // namespace tarnix::startup
