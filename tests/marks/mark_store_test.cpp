// Which store keeps an edition's marks: a lasting key through touches, copies and read-only
// media, earlier stores carried over, a corrected edition's store adopted, and files that are
// not ours set aside.
#include "marks/mark_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "edition/edition_file.h"
#include "host/own_files.h"
#include "marks/edition_key.h"
#include "testkit/temp_dir.h"

namespace tarnix::marks {
namespace {

namespace fs = std::filesystem;

// Runs pick_mark_store on real folders and compares the store folder it chooses, the notice it
// gives and the files left behind. Most tests build an edition with a fake table, pick a store,
// alter the edition or the data folder, and pick again. The order matters, because an earlier pick
// can leave behind what a later one finds. The fixture gives each test its own temporary folder,
// so stores do not leak between tests.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A product table as far as the store looks at it: its size, time and record count.
void make_table(const fs::path& dir, unsigned records, std::size_t size = 600) {
  std::string header(size, ' ');
  header[0] = 3;
  // Writes the count into bytes 4 to 7, lowest byte first: 3 becomes 3, 0, 0, 0. The size must
  // therefore be at least 8.
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
  put(dir / "TARNIX.DBF", header);
}

void set_time(const fs::path& path, long seconds) {
  const struct utimbuf times { seconds, seconds };
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

class MarkStoreTest : public ::testing::Test {
 protected:
  // Names are passed apart from the table, which holds no real records, so a test can change the
  // products without touching the file.
  MarkStore pick(const fs::path& edition, const std::vector<std::string>& names) {
    return pick_mark_store(data_, edition / "TARNIX.DBF", names);
  }

  // Must stay declared before data_ and edition_, whose initialisers use it; members are
  // initialised in order of declaration.
  testkit::TempDir tmp_{"tarnix-marks"};
  fs::path data_ = tmp_ / "data";
  fs::path edition_ = tmp_ / "edition";
  std::vector<std::string> names_{"APPLE", "ZEBRA", "MANGO"};
};

TEST_F(MarkStoreTest, TheStoreOutlastsATouchAndACopyWithoutDates) {
  make_table(edition_, 3);
  const MarkStore first = pick(edition_, names_);
  // With an empty folder the path below would become relative to the working directory, so the
  // test stops here.
  ASSERT_FALSE(first.folder.empty());
  put(first.folder / "favourites", "ZEBRA\n");
  EXPECT_TRUE(first.notice.empty());

  set_time(edition_ / "TARNIX.DBF", 86400);
  EXPECT_EQ(pick(edition_, names_).folder, first.folder);

  const fs::path copy = tmp_ / "copy";
  // The recursive copy takes along whatever the first pick left in the edition folder; the table
  // then gets yet another time, so a match cannot rest on it.
  fs::copy(edition_, copy, fs::copy_options::recursive);
  set_time(copy / "TARNIX.DBF", 2 * 86400);
  EXPECT_EQ(pick(copy, names_).folder, first.folder);
  EXPECT_EQ(slurp(first.folder / "favourites"), "ZEBRA\n");
}

TEST_F(MarkStoreTest, AnEditionThatCannotBeWrittenIsKnownByItsLibraryNamesInAnyOrder) {
  make_table(edition_, 3);
  // Without write permission on the folder no edition file can be created there, so the key has to
  // come from the names alone.
  fs::permissions(edition_,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const MarkStore store = pick(edition_, names_);
  EXPECT_EQ(store.folder.filename(), "edition-" + names_hash_id(names_));
  EXPECT_FALSE(fs::exists(edition_ / "EDITION.JSON"));
  EXPECT_EQ(pick(edition_, {"MANGO", "APPLE", "ZEBRA"}).folder, store.folder);
  EXPECT_NE(names_hash_id({"APPLE", "ZEBRA"}), names_hash_id(names_));
}

TEST_F(MarkStoreTest, TheEditionFileKeepsWhatItHeldBesideTheNewId) {
  make_table(edition_, 3);
  // The name is in lower case here, while other tests use EDITION.JSON; the id must go into this
  // existing file.
  put(edition_ / "edition.json",
      "{\"format\": 1, \"title\": \"Mine\", \"notice\": \"\", \"sources\": [], "
      "\"changed\": {\"ZEBRA\": [\"NAME\"]}}");
  const MarkStore store = pick(edition_, names_);
  edition::EditionFile file;
  ASSERT_TRUE(edition::parse_edition_file(slurp(edition_ / "edition.json"), file));
  EXPECT_EQ(store.folder.filename(), "edition-" + file.id);
  EXPECT_EQ(file.changed.at("ZEBRA"), std::set<std::string>{"NAME"});
  ASSERT_TRUE(file.identity);
  EXPECT_EQ(file.identity->title, "Mine");
  // The start-up code has its own parser for this file, and both must read the same id.
  EXPECT_EQ(startup::parse_edition_identity(slurp(edition_ / "edition.json"))->id, file.id);

  // A later change of records writes the file again and keeps the id.
  edition::write_edition_file((edition_ / "edition.json").string(), "EDITION.JSON", file);
  EXPECT_EQ(pick(edition_, names_).folder, store.folder);
}

TEST_F(MarkStoreTest, AnEditionFileThatCannotBeOursOrNamesNoPlainIdIsLeftAlone) {
  make_table(edition_, 3);
  // The first id would climb out of the data folder if used as a path, the second text is cut
  // short, and the third needs its explicit length because a plain literal would end at the first
  // NUL.
  for (const std::string& text :
       {std::string("{\"format\": 1, \"id\": \"../../etc\"}"),
        std::string("{\"format\": 1, \"changed\": "), std::string("\0\0\0", 3)}) {
    put(edition_ / "EDITION.JSON", text);
    const MarkStore store = pick(edition_, names_);
    // All three fall back to the key made from the names, and the file keeps its exact bytes.
    EXPECT_EQ(store.folder, data_ / ("edition-" + names_hash_id(names_))) << text;
    EXPECT_EQ(slurp(edition_ / "EDITION.JSON"), text);
  }
}

TEST_F(MarkStoreTest, TheStoreOfBeforeIsCarriedOverWithItsTimeIgnoredAndKept) {
  make_table(edition_, 3);
  // Worked out before the table's time is changed below, so the old store has the name that
  // belongs to the earlier time.
  const std::string name = host::edition_folder_name(edition_ / "TARNIX.DBF");
  const fs::path old_store = data_ / name;
  put(old_store / "favourites", "ZEBRA\nGONE\n");
  put(old_store / "recent-queries", "zeb\n");
  // Another edition's store of the old kind: another record count.
  make_table(tmp_ / "other", 4);
  // Both tables are 600 bytes long, so with the time ignored the record count, 4 against 3, tells
  // the two stores apart.
  put(data_ / host::edition_folder_name(fs::path(tmp_ / "other") / "TARNIX.DBF") / "favourites",
      "MANGO\n");

  set_time(edition_ / "TARNIX.DBF", 12345);  // touched since
  const MarkStore store = pick(edition_, names_);
  EXPECT_EQ(slurp(store.folder / "favourites"), "ZEBRA\nGONE\n");  // a gone product's mark stays
  EXPECT_EQ(slurp(store.folder / "recent-queries"), "zeb\n");
  // The old store still holds its file, so carrying over copies and does not move.
  EXPECT_EQ(slurp(old_store / "favourites"), "ZEBRA\nGONE\n");
}

TEST_F(MarkStoreTest, ACorrectedEditionAdoptsTheStoreSharingTheMostNamesAndSaysSoOnce) {
  make_table(edition_, 3);
  put(pick(edition_, names_).folder / "favourites", "APPLE\nZEBRA\n");
  make_table(tmp_ / "small", 1);
  put(pick(tmp_ / "small", {"MANGO"}).folder / "favourites", "MANGO\n");

  // Dropped APPLE, kept ZEBRA and MANGO, added KIWI.
  const fs::path corrected = tmp_ / "corrected";
  make_table(corrected, 3, 700);
  // The first store shares ZEBRA and MANGO with these names, the small one only MANGO, so 2 beats
  // 1 and the first is adopted.
  const MarkStore store = pick(corrected, {"ZEBRA", "MANGO", "KIWI"});
  EXPECT_NE(store.notice.find("sharing 2 of these products"), std::string::npos) << store.notice;
  // The whole file is carried, including the mark of APPLE, which this edition no longer has.
  EXPECT_EQ(slurp(store.folder / "favourites"), "APPLE\nZEBRA\n");
  // By now the edition has a store of its own, so nothing is adopted and nothing is reported.
  EXPECT_EQ(pick(corrected, {"ZEBRA", "MANGO", "KIWI"}).notice, "");

  const fs::path unrelated = tmp_ / "unrelated";
  make_table(unrelated, 2, 800);
  // No store shares a name with PEAR or PLUM, so none is adopted.
  EXPECT_EQ(pick(unrelated, {"PEAR", "PLUM"}).notice, "");
}

TEST_F(MarkStoreTest, FilesOfTheStoreOfBeforeThatAreNotOursAreSetAsideAndTheRestCarried) {
  // Here what is the wording expected in the notice, and plant puts the bad file in place; outside
  // serves only the symlink case, as its target.
  struct Case {
    const char* what;
    void (*plant)(const fs::path& file, const fs::path& outside);
  };
  const Case cases[] = {
      {"not a plain file",
       [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"not a plain file",
       [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside, file); }},
      {"damaged",
       [](const fs::path& file, const fs::path&) { put(file, std::string("A\0B\n", 4)); }},
      {"too large",
       [](const fs::path& file, const fs::path&) {
         std::ofstream(file).close();
         // Grows the empty file to 68,157,440 bytes without writing any data.
         fs::resize_file(file, std::uintmax_t{65} << 20);
       }},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps an earlier set-aside file or store from affecting the
    // next.
    testkit::TempDir tmp("tarnix-marks");
    const fs::path data = tmp / "data", edition = tmp / "edition", outside = tmp / "outside";
    put(outside, "KEEP\n");
    make_table(edition, 3);
    const fs::path old_store = data / host::edition_folder_name(edition / "TARNIX.DBF");
    // Needed first, because mkfifo and create_symlink do not create missing parent folders.
    fs::create_directories(old_store);
    c.plant(old_store / "recent-queries", outside);
    put(old_store / "favourites", "ZEBRA\n");

    const MarkStore store = pick_mark_store(data, edition / "TARNIX.DBF", names_);
    // Compared in full, so a second complaint, or one about favourites, would fail the test too.
    EXPECT_EQ(store.notice, "recent-queries is " + std::string(c.what) +
                                "; it was set aside as recent-queries.set-aside (" +
                                old_store.string() + ")");
    EXPECT_EQ(slurp(store.folder / "favourites"), "ZEBRA\n") << c.what;
    EXPECT_FALSE(fs::exists(store.folder / "recent-queries")) << c.what;
    // In the symlink case this shows that the link was handled without changing its target.
    EXPECT_EQ(slurp(outside), "KEEP\n");
  }
}

TEST_F(MarkStoreTest, AStoreNameTakenByAFileOrLinkIsSetAsideNeverWrittenThrough) {
  make_table(edition_, 3);
  const fs::path folder = pick(edition_, names_).folder;
  // The real folder has to go first, since a link cannot be created over an existing name.
  fs::remove_all(folder);
  const fs::path outside = tmp_ / "outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, folder);

  const MarkStore store = pick(edition_, names_);
  EXPECT_EQ(store.folder, folder);
  EXPECT_NE(store.notice.find("is not a folder; it was set aside"), std::string::npos);
  // symlink_status looks at the entry itself; plain is_directory on the path would follow a link
  // and pass even if it were still there.
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
  EXPECT_TRUE(fs::is_empty(outside));
}

}  // namespace
}  // namespace tarnix::marks
