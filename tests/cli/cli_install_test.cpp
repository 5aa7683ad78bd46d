// Installing, listing and removing products through the scripting commands, with the host's
// unzip on a real archive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

class CliInstall : public ::testing::Test {
 protected:
  CliInstall()
      : edition_([] {
          EditionSpec spec;
          spec.products = {{.name = "Zebra Paint", .disknum = 2, .catname = "ZEBRA",
                            .docfile = "ZEBRA.DOC README.TXT"},
                           {.name = "Sneaky", .disknum = 2, .catname = "..\\UP"}};
          return spec;
        }()) {
    const auto library = edition_.home() / "LIBRARY";
    std::filesystem::create_directory(library);
    std::ofstream(edition_.home() / "README.TXT") << "Read me\r\n";
    std::ofstream(edition_.home() / "ZEBRA.DOC") << "Stripes\r\n";
    const std::string zip = "cd " + edition_.home().string() + " && zip -q -0 LIBRARY/zebra.zip " +
                            "README.TXT ZEBRA.DOC && rm README.TXT ZEBRA.DOC";
    EXPECT_EQ(std::system(zip.c_str()), 0);
    std::filesystem::create_symlink("/usr/bin/unzip", edition_.home() / "UNZIP.EXE");
    drives_ = "TARNIX_DRIVES=L=" + edition_.home().string();
  }
  CommandResult tarnix(const std::vector<std::string>& args) { return edition_.tarnix(args, drives_); }
  CliEdition edition_;
  std::string from_ = "L:\\LIBRARY";
  std::string drives_;
};

TEST_F(CliInstall, InstallsListsAndRemoves) {
  const CommandResult contents = tarnix({"contents", "ZEBRA", "--from", from_});
  ASSERT_EQ(contents.status, 0) << contents.err;
  EXPECT_EQ(contents.out, "README.TXT\nZEBRA.DOC\n");

  // A host folder is taken by its DOS name.
  const std::string host_library = (edition_.home() / "LIBRARY").string();
  const CommandResult listed = tarnix({"contents", "ZEBRA", "--from", host_library});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, contents.out);

  const CommandResult installed = tarnix({"install", "zebra", "--from", from_});
  ASSERT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(std::filesystem::exists(edition_.home() / "ZEBRA" / "README.TXT"));
  EXPECT_TRUE(tarnix({"installed"}).out.starts_with("ZEBRA     Zebra Paint"));
  // The location is remembered as the installer remembers it.
  EXPECT_NE(edition_.read("DEFAULTS.MEM").find("LIBRARY"), std::string::npos);
  EXPECT_EQ(tarnix({"install", "ZEBRA"}).status, 1);  // already installed

  const CommandResult removed = tarnix({"remove", "ZEBRA"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));
  EXPECT_EQ(tarnix({"installed"}).out, "");
}

// A blank in the program directory's path would split the installer's command line; the
// program gives such a directory a drive letter of its own.
TEST_F(CliInstall, AProgramDirectoryWithABlankInItsPath) {
  const auto home = edition_.home() / "my edition";
  std::filesystem::create_directory(home);
  for (const char* name : {"TARNIX.DBF", "TARNIX.DBT", "DBTYPES.DBF", "UNZIP.EXE"}) {
    std::filesystem::copy(edition_.home() / name, home / name,
                          std::filesystem::copy_options::copy_symlinks);
  }
  const CommandResult installed = edition_.tarnix_in(home, {"install", "ZEBRA", "--from", from_}, drives_);
  ASSERT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(std::filesystem::exists(home / "ZEBRA" / "README.TXT"));
  EXPECT_EQ(edition_.tarnix_in(home, {"remove", "ZEBRA"}, drives_).status, 0);
  EXPECT_FALSE(std::filesystem::exists(home / "ZEBRA"));
}

TEST_F(CliInstall, FailuresCarryTheInstallersMessages) {
  const CommandResult z = tarnix({"install", "ZEBRA", "--from", "Z"});
  EXPECT_EQ(z.status, 1);
  EXPECT_NE(z.err.find("give the library location"), std::string::npos) << z.err;

  const CommandResult missing = tarnix({"install", "ZEBRA", "--from", from_ + "\\NOPE"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("The program selected was not found in"), std::string::npos)
      << missing.err;
  EXPECT_EQ(missing.err.find("Strike any key"), std::string::npos) << missing.err;

  const std::string evil = "python3 -c \"import zipfile; z = zipfile.ZipFile('" +
                           (edition_.home() / "LIBRARY" / "ZEBRA.ZIP").string() +
                           "', 'w'); z.writestr('README.TXT', 'r'); z.writestr('../EVIL.TXT', 'e')\"";
  ASSERT_EQ(std::system(("rm -f " + (edition_.home() / "LIBRARY" / "zebra.zip").string() + " && " +
                         evil).c_str()), 0);
  const CommandResult refused = tarnix({"install", "ZEBRA", "--from", from_});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("ZEBRA.ZIP is refused: "), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "EVIL.TXT"));

  const CommandResult unsafe = tarnix({"install", "..\\UP", "--from", from_});
  EXPECT_EQ(unsafe.status, 1);
  EXPECT_NE(unsafe.err.find("not a plain file name"), std::string::npos) << unsafe.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home().parent_path() / "UP"));
}

}  // namespace
}  // namespace tarnix::testkit
