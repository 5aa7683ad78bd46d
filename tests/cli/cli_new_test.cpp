// tarnix new as a user types it: usage errors, a folder in use, and an edition made from a
// folder of archives that the other commands then use with no variable set (its library is
// drive L: through EDITION.JSON).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli_test_helpers.h"
#include "host/process.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;

// Builds a small library of zipped products and runs `tarnix new` on it, first with arguments it
// must refuse and then with ones that work. make_archive writes two files into a staging folder,
// packs them with the system's zip and deletes the staging folder, so only the archive is left as
// a source. The refusals come first because most of them name the same ED folder, which must not
// exist afterwards. The edition made last is handed to show and install.
void make_archive(const fs::path& folder, const std::string& name) {
  fs::create_directories(folder / "staging");
  std::ofstream(folder / "staging" / "FILE_ID.DIZ", std::ios::binary)
      << "Alpha Quest v1.0\r\nby Ann Byte\r\n";
  std::ofstream(folder / "staging" / "ALPHA.COM", std::ios::binary) << "\xC3";
  // The cd keeps folder names out of the archive's entries, and `../` puts the archive beside
  // staging, where it outlives the clean-up.
  const std::string zip = "cd '" + (folder / "staging").string() + "' && zip -q -X '../" + name +
                          "' FILE_ID.DIZ ALPHA.COM";
  ASSERT_EQ(std::system(zip.c_str()), 0) << zip;
  fs::remove_all(folder / "staging");
}

TEST(CliNew, MakesAnEditionTheOtherCommandsUse) {
  if (!host::find_program("zip") || !host::find_program("unzip"))
    GTEST_SKIP() << "zip or unzip missing";
  // An edition without products is enough: it lends the means to run the binary and the folder
  // that holds `work`.
  const CliEdition edition(EditionSpec{});
  const fs::path work = edition.home() / "work";
  make_archive(work / "src" / "GAMES", "alpha.zip");

  struct Refusal {
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  // Usage errors end with 2, folders that are missing or in use with 1. The title of 41 characters
  // is one over the limit.
  const Refusal refusals[] = {
      {{"new", "ED"}, 2, "give at least one --from FOLDER"},
      {{"new", "ED", "--from", "src", "--title", std::string(41, 'x')},
       2,
       "--title holds at most 40"},
      {{"new", "ED", "--from", "src", "--type", "A B"}, 2, "--type is a plain name"},
      {{"new", "ED", "--from", "nowhere"}, 1, "nowhere: no such folder"},
      {{"new", "src", "--from", "src"}, 1, "already exists and is not an empty folder"},
  };
  for (const Refusal& refusal : refusals) {
    const CommandResult result = edition.tarnix_exact(refusal.args, {}, work);
    EXPECT_EQ(result.status, refusal.status) << refusal.said;
    EXPECT_NE(result.err.find(refusal.said), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(work / "ED"));

  const CommandResult made =
      edition.tarnix_exact({"new", "ED", "--from", "src", "--title", "Mine"}, {}, work);
  ASSERT_EQ(made.status, 0) << made.err;
  // rfind from position 0 tests for a prefix, so whatever follows these counts is left open.
  EXPECT_EQ(made.out.rfind("1 products in 1 types on 1 disks; 0 passed over", 0), 0u) << made.out;
  const CommandResult shown = edition.tarnix_in(work / "ED", {"show", "ALPHA"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Alpha Quest"), std::string::npos) << shown.out;
  // GAMES is the name of the folder under src that held the archive; no option gave it.
  EXPECT_NE(shown.out.find("GAMES"), std::string::npos) << shown.out;
  const CommandResult installed = edition.tarnix_in(work / "ED", {"install", "ALPHA"});
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(fs::exists(work / "ED" / "ALPHA" / "ALPHA.COM"));
}

}  // namespace
}  // namespace tarnix::testkit
