// The user's marks stay with the edition through what happens to its files: a touch of the
// product table, a copy without dates and a corrected edition; the store of before is carried
// over on first use.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "cli_test_helpers.h"
#include "host/own_files.h"
#include "testkit/temp_dir.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;

// Runs the command line against small editions on disk and checks that favourites follow an
// edition's products, not its path or dates. The fixture holds one edition of three products and
// one data folder for the user. Each test writes a `favourites` file into the folder that
// host::edition_folder_name gives for the table, then leaves it to the commands to find it.
// XDG_DATA_HOME stays the same between runs, so state builds up and the steps of a test depend on
// their order. The second test imports under a second data folder, so that marks can arrive there
// only through the exported file.
Product product(const std::string& name, const std::string& catname, const std::string& text) {
  return {.name = name,
          .vendor = "Maker",
          .type = "GAM",
          .disknum = 1,
          .catname = catname,
          .descriptio = text};
}

// Access and modification time get the same second. An ASSERT in a void helper leaves only the
// helper, so after a failed utime the calling test still runs on.
void set_time(const fs::path& path, long seconds) {
  const struct utimbuf times { seconds, seconds };
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

class CliMarks : public ::testing::Test {
 protected:
  // Every call shares data_, so a later run sees what an earlier one kept, whichever edition
  // `home` names.
  CommandResult favourites_in(const fs::path& home) {
    return edition_.tarnix_in(home, {"search", "favourite"}, "XDG_DATA_HOME='" + data_ + "'");
  }

  EditionSpec spec_{.products = {product("Zebra Paint", "ZEBRA", "Stripes"),
                                 product("Apple Cart", "APPLE", "Fruit"),
                                 product("Mango Jam", "MANGO", "Sweet")}};
  // Members are built in the order of declaration: spec_ has to stay above edition_, and user_
  // above data_.
  CliEdition edition_{spec_};
  TempDir user_{"tarnix-marks-user"};
  std::string data_ = user_ / "data";
};

TEST_F(CliMarks, FavouritesOfBeforeLastThroughATouchACopyAndACorrectedEdition) {
  const fs::path table = edition_.home() / "TARNIX.DBF";
  // The name is taken before set_time alters the table's date, so this is the store of the edition
  // in its earlier state.
  const fs::path old_store = fs::path(data_) / "tarnix" / host::edition_folder_name(table);
  fs::create_directories(old_store);
  // The temporary stream closes at the end of the statement, so both lines are in the file before
  // the command starts.
  std::ofstream(old_store / "favourites") << "ZEBRA\nAPPLE\n";

  set_time(table, 1000000);  // touched since the store was made
  CommandResult found = favourites_in(edition_.home());
  EXPECT_NE(found.out.find("Zebra Paint"), std::string::npos) << found.out << found.err;
  EXPECT_NE(found.out.find("Apple Cart"), std::string::npos) << found.out;
  // Mango Jam was never marked; its absence shows that the search does not simply list the whole
  // edition.
  EXPECT_EQ(found.out.find("Mango Jam"), std::string::npos) << found.out;

  set_time(table, 2000000);
  EXPECT_EQ(favourites_in(edition_.home()).out, found.out);

  TempDir copy_dir{"tarnix-marks-copy"};
  const fs::path copy = fs::path(copy_dir.path()) / "edition";
  fs::copy(edition_.home(), copy, fs::copy_options::recursive);
  // A third date, different from 1000000 and 2000000, so neither path nor date of the table
  // matches an earlier run.
  set_time(copy / "TARNIX.DBF", 3000000);
  EXPECT_EQ(favourites_in(copy).out, found.out);

  // A corrected edition elsewhere: APPLE dropped, ZEBRA described anew, KIWI added.
  TempDir corrected_dir{"tarnix-marks-corrected"};
  write_edition(corrected_dir.path(),
                {.products = {product("Zebra Paint", "ZEBRA", "Stripes, now in colour"),
                              product("Mango Jam", "MANGO", "Sweet"),
                              product("Kiwi Kite", "KIWI", "Flies")}});
  found = favourites_in(corrected_dir.path());
  EXPECT_NE(found.out.find("Zebra Paint"), std::string::npos) << found.out << found.err;
  EXPECT_EQ(found.out.find("Kiwi Kite"), std::string::npos) << found.out;
  // ZEBRA and MANGO are the 2 shared products: the new description does not stop ZEBRA from
  // counting, and MANGO counts although it has no mark.
  EXPECT_NE(found.err.find("marks of an edition sharing 2 of these products were carried over"),
            std::string::npos)
      << found.err;
  EXPECT_EQ(favourites_in(corrected_dir.path()).err, "");  // said once

  // The mark of the dropped product is kept, for a later edition that has it again.
  bool apple_kept = false;
  for (const auto& entry : fs::directory_iterator(fs::path(data_) / "tarnix")) {
    // A folder without a favourites file gives a stream that fails to open, and the loop below
    // then runs zero times.
    std::ifstream in(entry.path() / "favourites");
    for (std::string line; std::getline(in, line);) apple_kept = apple_kept || line == "APPLE";
  }
  EXPECT_TRUE(apple_kept);
}

TEST_F(CliMarks, ExportedMarksMergeIntoAnotherEditionAndThroughAFileOfTheUsers) {
  const std::string env = "XDG_DATA_HOME='" + data_ + "'";
  const fs::path table = edition_.home() / "TARNIX.DBF";
  const fs::path old_store = fs::path(data_) / "tarnix" / host::edition_folder_name(table);
  fs::create_directories(old_store);
  // GONE is no product of this edition, so the export has to carry a mark without a record and
  // flag it as gone.
  std::ofstream(old_store / "favourites") << "ZEBRA\nGONE\n";
  const CommandResult exported = edition_.tarnix({"marks", "export"}, env);
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("{\"file\": \"GONE\", \"favourite\": true, \"changed\": "),
            std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find("\"gone\": true}"), std::string::npos) << exported.out;

  TempDir other_dir{"tarnix-marks-other"};
  write_edition(other_dir.path(), {.products = {product("Mango Jam", "MANGO", "Sweet"),
                                                product("Zebra Paint", "ZEBRA", "Stripes")}});
  // The file lies beside the other edition's folder, not in it, so its TempDir does not cover it
  // and the test removes it by hand.
  const fs::path file = fs::path(other_dir.path()).parent_path() /
                        (fs::path(other_dir.path()).filename().string() + ".json");
  std::ofstream(file) << exported.out;
  // Another user's data folder: nothing to carry over there.
  const TempDir elsewhere{"tarnix-marks-elsewhere"};
  const std::string other_env = "XDG_DATA_HOME='" + elsewhere.path() + "'";
  CommandResult imported =
      edition_.tarnix_in(other_dir.path(), {"marks", "import", file.string()}, other_env);
  // ZEBRA and GONE make the 2, although this edition has no product GONE either.
  EXPECT_EQ(imported.out, "2 marks taken, 0 kept as they were (changed later here)\n")
      << imported.err;
  imported = edition_.tarnix_in(other_dir.path(), {"marks", "import", file.string()}, other_env);
  // The same file again moves both marks from taken to kept, so repeating an import changes
  // nothing.
  EXPECT_EQ(imported.out, "0 marks taken, 2 kept as they were (changed later here)\n");
  const CommandResult found =
      edition_.tarnix_in(other_dir.path(), {"search", "favourite"}, other_env);
  EXPECT_NE(found.out.find("Zebra Paint"), std::string::npos) << found.out << found.err;
  EXPECT_EQ(found.out.find("Mango Jam"), std::string::npos) << found.out;
  fs::remove(file);

  // A file that is not one of marks changes nothing.
  for (const std::string& bad : {std::string("{\"marks\": 1}"), std::string("\0", 1)}) {
    // Opening the stream empties the file on each pass. The second text is one NUL byte, built
    // with an explicit length because a plain C string would end before it.
    std::ofstream(file, std::ios::binary) << bad;
    imported = edition_.tarnix_in(other_dir.path(), {"marks", "import", file.string()}, other_env);
    EXPECT_NE(imported.status, 0);
    EXPECT_NE(imported.err.find(file.string()), std::string::npos) << imported.err;
  }
  fs::remove(file);
  EXPECT_EQ(edition_.tarnix_in(other_dir.path(), {"search", "favourite"}, other_env).out,
            found.out);
}

}  // namespace
}  // namespace tarnix::testkit
