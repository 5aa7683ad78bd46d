// EDITION.JSON: written and read back whatever the names hold, absent means nothing changed,
// and a file this program did not write is refused whole.
#include "edition/edition_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime_error.h"
#include "startup/edition.h"
#include "startup/edition_identity.h"
#include "testkit/temp_dir.h"

namespace tarnix::edition {
namespace {

// Checks what the edition file keeps between a write and the next read: the set of changed field
// names under each product, and an optional identity block. Each test writes a file in its own
// temporary folder, through the writer or as raw text, then reads it back and compares. The
// identity travels inside the EditionFile object, so a caller that wants to keep it must read,
// alter and write that same object.
TEST(EditionFile, ReadsBackWhatItWroteAndIsPlainJson) {
  testkit::TempDir dir;
  const std::string path = dir / "EDITION.JSON";
  EXPECT_TRUE(read_edition_file(path, "EDITION.JSON").changed.empty());
  EditionFile file;
  file.changed["ALPHA"] = {"NAME", "DISKNUM"};
  // A byte above 0x7F, a quote and a backslash all need escaping, since the loop below accepts
  // only newlines and printable ASCII in the file.
  file.changed["\x80\xFE\"\\"] = {"CATNAME"};
  file.changed["EMPTY"] = {};
  write_edition_file(path, "EDITION.JSON", file);
  // A product with an empty set of fields does not survive the round trip, so the expected map has
  // to lose it before the comparison.
  file.changed.erase("EMPTY");
  EXPECT_EQ(read_edition_file(path, "EDITION.JSON").changed, file.changed);
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
  // Another reader of JSON reads it too.
  const std::string check = "python3 -c 'import json,sys; json.load(open(sys.argv[1]))' " + path;
  EXPECT_EQ(std::system(check.c_str()), 0) << text;
}

TEST(EditionFile, KeepsMembersItDoesNotKnowOutOfTheWayAndRefusesDamage) {
  testkit::TempDir dir;
  const std::string path = dir / "EDITION.JSON";
  std::ofstream(path) << R"({"title": "Mine", "sources": [{"a": [1, 2.5e3, true, null]}],
      "changed": {"BETA": ["TYPE"]}})";
  EXPECT_EQ(read_edition_file(path, "EDITION.JSON").changed.at("BETA"),
            std::set<std::string>{"TYPE"});
  // The cases run from no text at all, through cut-off input and wrong types, to text after the
  // closing brace. The last is well-formed JSON, but its code point 256 is one more than a single
  // byte can hold.
  for (const char* damaged :
       {"", "{", R"({"changed": {"A": ["B"})", R"({"changed": 3})", R"({"changed": {"A": "B"}})",
        "[]", R"({"a": 1} x)", R"({"changed": {"A": ["\u0100"]}})"}) {
    std::ofstream(path, std::ios::trunc) << damaged;
    EXPECT_THROW(read_edition_file(path, "EDITION.JSON"), RuntimeError) << damaged;
  }
}

// An edition made from a collection keeps its title, notice, library drive and sources through
// every change the file records; a vendor edition's file gains none.
TEST(EditionFile, KeepsTheIdentityOfAnEditionMadeFromACollection) {
  testkit::TempDir dir;
  const std::string path = dir / "EDITION.JSON";
  startup::EditionIdentity identity;
  identity.title = "My Archives \x82";
  identity.notice = "(c) Ann";
  identity.library_drive = 'L';
  identity.sources = {"/srv/dos"};
  std::ofstream(path, std::ios::binary) << startup::edition_identity_json(identity);
  EditionFile file = read_edition_file(path, "EDITION.JSON");
  ASSERT_TRUE(file.identity);
  file.changed["ALPHA"] = {"NAME"};
  write_edition_file(path, "EDITION.JSON", file);
  const auto kept = startup::read_edition_identity(dir.path());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->title, identity.title);
  EXPECT_EQ(kept->notice, identity.notice);
  EXPECT_EQ(kept->library_drive, 'L');
  EXPECT_EQ(kept->sources, identity.sources);
  EXPECT_EQ(read_edition_file(path, "EDITION.JSON").changed.at("ALPHA"),
            std::set<std::string>{"NAME"});

  // This object never had an identity, and writing it replaces the one on disk: the writer goes by
  // the object, not by the earlier file.
  EditionFile vendor;
  vendor.changed["BETA"] = {"TYPE"};
  write_edition_file(path, "EDITION.JSON", vendor);
  EXPECT_FALSE(startup::read_edition_identity(dir.path()));
  EXPECT_EQ(startup::edition_title(dir.path()), startup::edition::title);
}

}  // namespace
}  // namespace tarnix::edition
