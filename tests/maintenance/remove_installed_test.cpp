#include "maintenance/remove_installed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "host/dos.h"
#include "maintenance/maint_fixture.h"
#include "operations/directory_listing.h"
#include "operations/installed_products.h"
#include "platform/table/engine.h"
#include "testkit/hostile_names.h"

namespace tarnix::maintenance {
namespace {

namespace fs = std::filesystem;
using operations::ListedEntry;
using operations::may_be_installed;
using testing::make_dir;

// The attributes must be exactly "D": one more letter, as in "DA" or "RD", rules the entry out
// even when the name is a plain product name.
TEST(RemovalCandidates, OnlyPlainDirectoriesOtherThanAds) {
  const struct {
    ListedEntry entry;
    bool candidate;
  } cases[] = {
      {{"GAME10", "D"}, true},     {{"GAME10", "DA"}, false},  // archive bit: kept
      {{"GAME10", "RD"}, false},   {{"GAME10", "HD"}, false},
      {{"ADS", "D"}, false},       {{"GAME10", "A"}, false},  // a file
      {{"TWO WORDS", "D"}, false}, {{"A;DEL", "D"}, false},   // never into a command line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_be_installed(c.entry), c.candidate) << c.entry.name << " " << c.entry.attributes;
  }
}

class Removal : public ::testing::Test {
 protected:
  // ADS is made a product on purpose: its directory then survives because of the filter, not
  // because the look-up misses it.
  Removal() : h(testing::edition_with({"GAME10", "ALPHA", "ADS", "RONLY"})) {
    EXPECT_FALSE(h.start().program_ended);
  }
  fs::path home() const { return h.home(); }
  testkit::Ended remove(const char* answer) {
    h.keys(answer);
    return h.call([&] { gremove(h.run()); });
  }
  testkit::ProgramHarness h;
};

TEST_F(Removal, DeletesExactlyTheInstalledProducts) {
  make_dir(home(), "GAME10");
  make_dir(home(), "GAME");  // only the beginning of a library file name
  make_dir(home(), "ADS");
  make_dir(home(), "NOTAPROD");
  make_dir(home(), "ALPHA/SUB", {"DATA.DAT"});  // a subdirectory keeps ALPHA
  // ALPHA already exists from the call before; make_dir accepts that and only adds the file.
  make_dir(home(), "ALPHA", {"ALPHA.EXE"});
  make_dir(home(), "RONLY", {"RUN.EXE"});
  testing::make_read_only_file(home() / "RONLY" / "KEEP.TXT");
  // A plain file with a product's name before the extension must survive, as only directories are
  // candidates.
  std::ofstream(home() / "GAME10.ZIP") << "zip";

  EXPECT_FALSE(remove("Y").keys_ran_out);

  EXPECT_FALSE(fs::exists(home() / "GAME10"));
  EXPECT_TRUE(fs::exists(home() / "GAME" / "PROGRAM.EXE"));
  EXPECT_TRUE(fs::exists(home() / "ADS" / "PROGRAM.EXE"));
  EXPECT_TRUE(fs::exists(home() / "NOTAPROD" / "PROGRAM.EXE"));
  EXPECT_TRUE(fs::exists(home() / "ALPHA" / "SUB" / "DATA.DAT"));
  EXPECT_FALSE(fs::exists(home() / "ALPHA" / "ALPHA.EXE"));
  EXPECT_TRUE(fs::exists(home() / "RONLY" / "KEEP.TXT"));  // DEL leaves read-only files
  EXPECT_FALSE(fs::exists(home() / "RONLY" / "RUN.EXE"));
  EXPECT_TRUE(fs::exists(home() / "GAME10.ZIP"));
  EXPECT_TRUE(fs::exists(home() / "TARNIX.DBF"));
  EXPECT_EQ(testing::read_bytes(home() / "Y.$$$"), "y\r\x1A");
  EXPECT_EQ(h.run().engine.index_key(), "catname");  // LIBNAME stays in control
}

TEST_F(Removal, NeverFollowsALinkOutOfTheProgramDirectory) {
  // Appending to the string gives a sibling of the home directory, not a child, so the target lies
  // outside the tree being cleared.
  const fs::path outside = home().string() + "-outside";
  make_dir(outside, ".", {"PRECIOUS.DOC"});
  // The link bears a product's name, so the name look-up alone would not spare it.
  fs::create_directory_symlink(outside, home() / "GAME10");
  remove("Y");
  EXPECT_TRUE(fs::exists(outside / "PRECIOUS.DOC"));
  EXPECT_TRUE(fs::is_symlink(home() / "GAME10"));
  // The sibling directory is outside the home directory and is removed here by the test itself.
  fs::remove_all(outside);
}

TEST_F(Removal, AnswerOtherThanYesChangesNothing) {
  make_dir(home(), "GAME10");
  for (const char* answer : {"N", "{Esc}"}) {
    remove(answer);
    EXPECT_TRUE(fs::exists(home() / "GAME10" / "PROGRAM.EXE")) << answer;
    EXPECT_FALSE(fs::exists(home() / "Y.$$$")) << answer;
  }
}

TEST(RemovalLookup, MissingLibnameIsBuiltOnUpperCaseNames) {
  // A library file name stored in lower case is found only through the upper-case index.
  for (bool keep_index : {true, false}) {
    testkit::ProgramHarness h(testing::edition_with({"lowerx"}));
    ASSERT_FALSE(h.start().program_ended);
    make_dir(h.home(), "LOWERX");
    if (!keep_index) fs::remove(h.home() / "LIBNAME.NTX");
    h.keys("Y");
    h.call([&] { gremove(h.run()); });
    EXPECT_EQ(fs::exists(h.home() / "LOWERX"), keep_index);
    EXPECT_EQ(h.run().engine.index_key(), keep_index ? "catname" : "upper(catname)");
  }
}

TEST(RemovalLookup, OnlyTheFirst250EntriesAreConsidered) {
  std::vector<std::string> names;
  // Gives P1000 to P1299, 300 product names that all have a directory, so the listing is sure to
  // hold more than 250 entries.
  for (int i = 0; i < 300; ++i) names.push_back('P' + std::to_string(1000 + i));
  testkit::ProgramHarness h(testing::edition_with(names));
  ASSERT_FALSE(h.start().program_ended);
  for (const auto& name : names) make_dir(h.home(), name, {});
  // The directory order decides which entries are among the first 250 ("." and ".." count).
  std::set<std::string> in_reach;
  // The listing is taken before the removal, while every directory still exists; afterwards the
  // first 250 entries would be different ones.
  const auto entries = h.run().dos.directory("*.*");
  for (std::size_t i = 0; i < 250; ++i) in_reach.insert(entries[i].name);
  h.keys("Y");
  h.call([&] { gremove(h.run()); });
  int removed = 0;
  for (const auto& name : names) {
    EXPECT_EQ(fs::exists(h.home() / name), in_reach.count(name) == 0) << name;
    removed += fs::exists(h.home() / name) ? 0 : 1;
  }
  // "." and ".." take two of the 250 places, so at most 248 products can go. The lower bound
  // leaves up to 47 further places for the program's own files.
  EXPECT_GT(removed, 200);
  EXPECT_LT(removed, 249);
}

// Subdirectories named like the hostile products are never emptied, and the folder named like
// the part before a separator (not a product) keeps its files; the plain product goes.
TEST(RemovalHostileNames, OnlyPlainProductDirectoriesAreRemoved) {
  std::vector<std::string> catnames = {"PLAIN"};
  for (const std::string& name : testkit::hostile_library_names())
    if (name.size() <= 8) catnames.push_back(name);
  testkit::ProgramHarness h(testing::edition_with(catnames));
  ASSERT_FALSE(h.start().program_ended);
  make_dir(h.home(), testkit::kVictimName);
  make_dir(h.home(), "PLAIN");
  // Names that the host cannot store, or that hold a backslash or colon, get no directory but
  // remain products in the table.
  for (const std::string& name : catnames) {
    if (testkit::can_be_host_name(name) && name.find_first_of("\\:") == std::string::npos)
      make_dir(h.home(), name, {"OWN.TXT"});
  }
  // The whole tree is recorded before the run, and PLAIN with its contents is then struck out.
  // Comparing complete trees shows a stray deletion as well as a stray new file.
  auto expected = testkit::tree_of(h.home());
  std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("PLAIN"); });
  h.keys("Y");
  h.call([&] { gremove(h.run()); });
  auto after = testkit::tree_of(h.home());
  // The run itself writes this answer file, so it is taken out before the comparison.
  after.erase("Y.$$$");
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace tarnix::maintenance
