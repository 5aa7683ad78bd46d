#include "startup/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/dos.h"
#include "startup/program_home.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::startup {
namespace {

TEST(CommandLine, OptionsAndTheScreensOneArgument) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> home, color;
    bool help, version;
    std::string error;
  };
  const Case cases[] = {
      {{}, {}, {}, false, false, ""},
      {{"/m"}, {}, "/m", false, false, ""},
      {{"/MONO", "extra"}, {}, "/MONO", false, false, ""},  // only the first one counts
      {{"--home", "/ed", "/M"}, "/ed", "/M", false, false, ""},
      {{"--home=/ed"}, "/ed", {}, false, false, ""},
      {{"--help"}, {}, {}, true, false, ""},
      {{"--version"}, {}, {}, false, true, ""},
      {{"--home"}, {}, {}, false, false, "--home needs a folder"},
      {{"--colour"}, {}, {}, false, false, "unknown option --colour"},
      {{"-x"}, {}, {}, false, false, "unknown option -x"},
      {{"-h"}, {}, {}, true, false, ""},
      {{"-V"}, {}, {}, false, true, ""},
      {{"--", "/M"}, {}, "/M", false, false, ""},
      // A plain word where the switch goes is a mistyped command, not a colour choice.
      {{"instal", "ZEBRA"}, {}, {}, false, false, "'instal' is not a tarnix command"},
      {{"/M", "--", "--home"}, {}, "/M", false, false, ""},
      // An empty folder is no folder; a command word after "--" is named as misplaced.
      {{"--home="}, {}, {}, false, false, "--home needs a folder"},
      {{"--home", ""}, {}, {}, false, false, "--home needs a folder"},
      {{"--", "search"},
       {},
       {},
       false,
       false,
       "'search' after -- is no argument of the screens (a command goes before --)"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(line.home, c.home);
    EXPECT_EQ(line.color, c.color);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.error, c.error);
  }
}

// The terminal and the colour set both go by this: any switch beginning with /M, in any case.
TEST(CommandLine, TheMonochromeSwitch) {
  for (const char* yes : {"/M", "/m", "/MONO", "/mono"})
    EXPECT_TRUE(monochrome_argument(yes)) << yes;
  for (const char* no : {"", "/", "M", "/X", "-M", " /M"})
    EXPECT_FALSE(monochrome_argument(no)) << no;
}

class ProgramHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ / "with");
    std::filesystem::create_directories(root_ / "without");
    std::ofstream(root_ / "with" / "tarnix.dbf") << "x";
  }
  testkit::TempDir tmp_{"tarnix-home"};
  std::filesystem::path root_ = tmp_.path();
};

TEST_F(ProgramHomeTest, OptionBeatsEnvironmentBeatsExecutableFolder) {
  const auto with = root_ / "with", without = root_ / "without";
  const auto home_set_to = [](const std::filesystem::path& dir) {
    return host::ProcessEnvironment({{"TARNIX_HOME", dir.string()}});
  };
  const host::ProcessEnvironment unset;
  EXPECT_EQ(find_program_home(without.string(), home_set_to(with), with).directory, without);
  EXPECT_EQ(find_program_home({}, home_set_to(without), with).directory, without);
  // The executable's folder counts only when it holds the product table (any case).
  EXPECT_EQ(find_program_home({}, unset, with).directory, with);
  EXPECT_EQ(find_program_home({}, home_set_to(""), with).directory, with);
  // A relative folder is taken from the folder the program was started in.
  const host::ProcessEnvironment started_in_root({{"TARNIX_HOME", "without"}}, root_);
  EXPECT_EQ(find_program_home({}, started_in_root, with).directory, without);
}

TEST_F(ProgramHomeTest, NoEditionNamesTheOption) {
  const auto home = find_program_home({}, host::ProcessEnvironment(), root_ / "without");
  EXPECT_TRUE(home.directory.empty());
  EXPECT_NE(home.error.find("--home"), std::string::npos);
  const auto missing = find_program_home((root_ / "nope").string(), host::ProcessEnvironment(), {});
  EXPECT_NE(missing.error.find("no such folder"), std::string::npos);
}

TEST_F(ProgramHomeTest, InvokedDirectoryIsThatOfTheNameStartedBy) {
  namespace fs = std::filesystem;
  std::ofstream(root_ / "with" / "tarnix") << "#!/bin/sh\n";
  const std::string path = (root_ / "without").string() + ":" + (root_ / "with").string();
  EXPECT_EQ(invoked_directory((root_ / "with" / "tarnix").string(), nullptr), root_ / "with");
  EXPECT_EQ(invoked_directory((root_ / "without" / ".." / "with" / "tarnix").string(), nullptr),
            root_ / "with");
  EXPECT_EQ(invoked_directory("tarnix", path.c_str()), root_ / "with");  // found through PATH
  EXPECT_EQ(invoked_directory("tarnix", (root_ / "without").c_str()), std::nullopt);
  EXPECT_EQ(invoked_directory("", path.c_str()), std::nullopt);
  EXPECT_EQ(invoked_directory("tarnix/x", nullptr), fs::current_path() / "tarnix");
}

// The real program through a symbolic link placed beside the tables, started by a path and
// through PATH, finds the edition; started as itself it does not.
TEST_F(ProgramHomeTest, ALinkToTheProgramBesideTheTablesFindsTheEdition) {
  namespace fs = std::filesystem;
  const fs::path edition = root_ / "edition";
  fs::create_directories(edition);
  testkit::write_edition(edition, {.products = {{.name = "Alpha", .catname = "ALPHA"}}});
  const fs::path binary = fs::path(TARNIX_BINARY_DIR) / "src" / "tarnix";
  fs::create_symlink(binary, edition / "tarnix");
  const std::string quiet = " installed >/dev/null 2>&1";
  const std::string env = "cd / && env -u TARNIX_HOME TARNIX_DRIVES= ";
  EXPECT_EQ(std::system((env + "'" + (edition / "tarnix").string() + "'" + quiet).c_str()), 0);
  EXPECT_EQ(
      std::system((env + "PATH='" + edition.string() + ":/usr/bin:/bin' tarnix" + quiet).c_str()),
      0);
  EXPECT_NE(std::system((env + "'" + binary.string() + "'" + quiet).c_str()), 0);
}

// The program directory is the one found, whatever TARNIX_DRIVES maps to C:; a directory that
// C: does not reach, or whose path a command line cannot carry, gets a free letter of its own.
TEST_F(ProgramHomeTest, TheProgramDirectoryKeepsItsPlaceWhateverTheDriveMapSays) {
  const auto with = root_ / "with";
  std::filesystem::create_directories(root_ / "a,b=c");
  struct Case {
    std::filesystem::path home;
    std::string drives;
    std::string expected;  // the program directory's DOS path
  };
  const std::string under_c = "C:" + [&] {
    std::string path = with.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }();
  std::string every_letter_elsewhere = "C=" + (root_ / "without").string();
  for (char letter = 'D'; letter <= 'Y'; ++letter)
    every_letter_elsewhere += std::string(";") + letter + "=" + (root_ / "without").string();
  const Case cases[] = {
      {with, "", under_c},
      {with, "C=" + (root_ / "without").string(), "Y:\\"},
      {with, "C=" + (root_ / "without").string() + ";Y=" + (root_ / "without").string(), "X:\\"},
      {root_ / "a,b=c", "", "Y:\\"},
      {with, "Z=" + root_.string(), "Z:\\with"},  // the deepest drive that holds it
      {with, every_letter_elsewhere, "Y:\\"},     // no letter free: Y: is taken over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives + " " + c.home.string());
    const host::ProcessEnvironment env({{"TARNIX_DRIVES", c.drives}});
    const host::Dos dos(program_drive_map(c.home, env, nullptr));
    EXPECT_EQ(dos.to_dos(c.home.string()), c.expected);
  }
}

}  // namespace
}  // namespace tarnix::startup
