// UNZIP through the host's Info-ZIP unzip: the archive found in any case, unpacked into the
// current directory, and archives that would write elsewhere or make links refused whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/unzip_safety.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

// Builds an archive with Python's zipfile: members as (name, text) pairs; a name starting with
// "@" becomes a symbolic link whose target is the text.
void make_zip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members) {
  std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "args = sys.argv[2:]\n"
      "for name, text in zip(args[::2], args[1::2]):\n"
      "    if name.startswith('@'):\n"
      "        info = zipfile.ZipInfo(name[1:])\n"
      "        info.create_system = 3\n"
      "        info.external_attr = 0o120777 << 16\n"
      "        z.writestr(info, text)\n"
      "    else:\n"
      "        z.writestr(zipfile.ZipInfo(name), text)\n"
      "z.close()\n";
  std::vector<std::string> argv = {"python3", "-c", script, path};
  for (const auto& [name, text] : members) {
    argv.push_back(name);
    argv.push_back(text);
  }
  ASSERT_EQ(testing::run_tool(argv).status, 0);
}

class UnzipTest : public ::testing::Test {
 protected:
  UnzipTest()
      : dos(DriveMap::parse("D=" + tmp / "ed" + ";Z=" + tmp / "lib" + ";A=" + tmp / "a.img")),
        interpreter(dos, console, Emulator(EmulatorSettings{{"/nonexistent"}})) {
    std::filesystem::create_directories(tmp / "ed/GAME");
    std::filesystem::create_directories(tmp / "lib");
    testing::write_host_file(tmp / "ed/UNZIP.EXE", "MZ\x90");  // a DOS program: stood in for
    dos.setdrv("D:");
    EXPECT_TRUE(dos.cd("\\GAME").ok());
  }

  int run(std::string_view line) {
    console.output.clear();
    return interpreter.run(line);
  }

  TempDir tmp;
  Dos dos;
  RecordingConsole console;
  CommandInterpreter interpreter;
};

TEST_F(UnzipTest, UnpacksIntoTheCurrentDirectoryFindingTheArchiveInAnyCase) {
  make_zip(tmp / "lib/game.zip",
           {{"GAME.EXE", "MZ"}, {"README.TXT", "read me"}, {"DATA/LEVEL1.DAT", "1"}});
  EXPECT_EQ(run("D:\\unzip Z:\\GAME >nul"), 0);
  EXPECT_EQ(console.output, "");
  EXPECT_EQ(testing::read_host_file(tmp / "ed/GAME/README.TXT"), "read me");
  EXPECT_EQ(testing::read_host_file(tmp / "ed/GAME/DATA/LEVEL1.DAT"), "1");
  EXPECT_EQ(interpreter.errorlevel(), 0);
}

TEST_F(UnzipTest, RefusesArchivesThatReachOutside) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> members;
    std::string why;
  };
  const std::vector<Case> cases = {
      {{{"OK.TXT", "ok"}, {"../ESCAPED.TXT", "x"}}, "parent directory"},
      {{{"OK.TXT", "ok"}, {"/tmp/ABSOLUTE.TXT", "x"}}, "absolute path"},
      {{{"OK.TXT", "ok"}, {"..\\ESCAPED.TXT", "x"}}, "backslash in name"},
      {{{"OK.TXT", "ok"}, {"@LINK", "/etc"}}, "symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    make_zip(tmp / "lib/BAD.ZIP", c.members);
    EXPECT_EQ(run("unzip z:\\bad"), 0);
    EXPECT_NE(console.output.find("UNZIP refused Z:\\BAD.ZIP"), std::string::npos)
        << console.output;
    EXPECT_NE(console.output.find(c.why), std::string::npos) << console.output;
    EXPECT_EQ(interpreter.errorlevel(), 3);
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "ed/GAME"));  // nothing unpacked at all
    EXPECT_FALSE(testing::host_exists(tmp / "ed/ESCAPED.TXT"));
  }
}

TEST_F(UnzipTest, MissingArchiveDamagedArchiveAndMissingUnzip) {
  EXPECT_EQ(run("unzip z:\\none"), 0);
  EXPECT_EQ(console.output,
            "unzip:  cannot find or open z:\\none, z:\\none.zip or z:\\none.ZIP.\r\n");
  testing::write_host_file(tmp / "lib/BROKEN.ZIP", "PK\x03\x04 not really");
  EXPECT_EQ(run("unzip z:\\broken"), 0);
  EXPECT_NE(interpreter.errorlevel(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tmp / "ed/GAME"));
  make_zip(tmp / "lib/GOOD.ZIP", {{"A.TXT", "a"}});
  interpreter.set_unzip_program("/nonexistent/unzip");
  EXPECT_EQ(run("unzip z:\\good"), 6);
  EXPECT_EQ(run("C:\\nowhere\\unzip z:\\good"), 0);
  EXPECT_EQ(console.output, "Bad command or file name\r\n");
  EXPECT_EQ(run("unzip -d / z:\\good"), 0);
  EXPECT_NE(console.output.find("option -d is not supported"), std::string::npos);
}

TEST_F(UnzipTest, ArchivesOnADisketteAndNativeUnzipPrograms) {
  EXPECT_TRUE(dos.format_diskette('A', DisketteFormat::HD1440, "").ok());
  make_zip(tmp / "lib/GOOD.ZIP", {{"A.TXT", "from the diskette"}});
  dos.copy_file("Z:\\GOOD.ZIP", "A:\\GOOD.ZIP");
  EXPECT_EQ(run("unzip a:\\good >nul"), 0);
  EXPECT_EQ(testing::read_host_file(tmp / "ed/GAME/A.TXT"), "from the diskette");
  // A native program where the command names one is run as it is.
  testing::write_host_file(tmp / "ed/UNZIP", "#!/bin/sh\necho native \"$@\" > ran.txt\n");
  ::chmod((tmp / "ed/UNZIP").c_str(), 0755);
  EXPECT_EQ(run("D:\\UNZIP Z:\\GOOD"), 0);
  EXPECT_EQ(testing::read_host_file(tmp / "ed/GAME/ran.txt"),
            "native " + tmp / "lib/GOOD.ZIP" + "\n");
}

// Nothing but plain files and directories is left, whatever the host type says: a member the
// unzip program would make into a link or special file refuses the archive, and what was
// unpacked goes.
TEST_F(UnzipTest, LinksAndSpecialFilesOfEveryHostTypeAreNeverLeft) {
  std::filesystem::create_directories(tmp / "victim");
  // One archive per case, made in one go: a link member of every host type 0 to 30 pointing
  // outside, with a member written through it; FIFOs, devices and sockets of two hosts.
  const std::string script =
      "import sys, zipfile\n"
      "lib, victim = sys.argv[1], sys.argv[2]\n"
      "cases = [(h, 0o120777, victim) for h in range(31)]\n"
      "cases += [(h, m, 'x') for h in (2, 3) for m in (0o10644, 0o20644, 0o60644, 0o140644)]\n"
      "for n, (host, mode, text) in enumerate(cases):\n"
      "    z = zipfile.ZipFile('%s/BAD%d.ZIP' % (lib, n), 'w')\n"
      "    z.writestr('OK.TXT', 'ok')\n"
      "    info = zipfile.ZipInfo('ROOT')\n"
      "    info.create_system = host\n"
      "    info.external_attr = mode << 16\n"
      "    z.writestr(info, text)\n"
      "    z.writestr('ROOT/EVIL.TXT', 'evil')\n"
      "    z.close()\n"
      "print(len(cases))\n";
  const auto made = testing::run_tool({"python3", "-c", script, tmp / "lib", tmp / "victim"});
  ASSERT_EQ(made.status, 0) << made.output;
  int refused = 0;
  for (int n = 0; n < std::stoi(made.output); ++n) {
    SCOPED_TRACE("archive " + std::to_string(n));
    EXPECT_EQ(run("unzip z:\\bad" + std::to_string(n) + " >nul"), 0);
    for (const auto& item : std::filesystem::recursive_directory_iterator(tmp / "ed/GAME")) {
      EXPECT_TRUE(!item.is_symlink() && (item.is_directory() || item.is_regular_file()))
          << item.path();
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "victim"));
    if (interpreter.errorlevel() == 3) {
      ++refused;
      EXPECT_TRUE(std::filesystem::is_empty(tmp / "ed/GAME"));
    }
    std::filesystem::remove_all(tmp / "ed/GAME");
    std::filesystem::create_directory(tmp / "ed/GAME");
  }
  EXPECT_GE(refused, 5);  // at least the link members of the hosts the unzip program honours
  // A link made on VMS, which the listing shows as RWED: named when refused.
  EXPECT_EQ(run("unzip z:\\bad2"), 0);
  EXPECT_NE(console.output.find("UNZIP refused Z:\\BAD2.ZIP: \"ROOT\": symbolic link"),
            std::string::npos)
      << console.output;
  EXPECT_EQ(interpreter.errorlevel(), 3);
}

// A subdirectory left behind holds a link or a second name of a file outside: nothing is
// unpacked through it, and the file outside keeps its contents.
TEST_F(UnzipTest, LinksLeftInTheSubdirectoryAreRefusedBeforeUnpacking) {
  testing::write_host_file(tmp / "victim.txt", "keep");
  std::filesystem::create_directories(tmp / "victim");
  make_zip(tmp / "lib/GAME.ZIP", {{"NAME.TXT", "overwritten"}, {"ROOT/EVIL.TXT", "evil"}});
  const std::vector<std::function<void()>> leftovers = {
      [&] { std::filesystem::create_hard_link(tmp / "victim.txt", tmp / "ed/GAME/NAME.TXT"); },
      [&] { std::filesystem::create_directory_symlink(tmp / "victim", tmp / "ed/GAME/ROOT"); },
  };
  for (const auto& leave : leftovers) {
    leave();
    EXPECT_EQ(run("unzip -o z:\\game"), 0);
    EXPECT_NE(console.output.find("UNZIP refused to unpack into D:\\GAME: "), std::string::npos)
        << console.output;
    EXPECT_EQ(interpreter.errorlevel(), 3);
    EXPECT_EQ(testing::read_host_file(tmp / "victim.txt"), "keep");
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "victim"));
    std::filesystem::remove_all(tmp / "ed/GAME");
    std::filesystem::create_directory(tmp / "ed/GAME");
  }
}

// A plain file left from before, replaced by a link member the listing does not show (made on
// VMS): the link goes although the name was there before unpacking.
TEST_F(UnzipTest, ALinkUnpackedOverAFileLeftBeforeIsRemoved) {
  std::filesystem::create_directories(tmp / "victim");
  testing::write_host_file(tmp / "ed/GAME/ROOT", "left before");
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "i = zipfile.ZipInfo('ROOT')\n"
      "i.create_system = 2\n"
      "i.external_attr = 0o120777 << 16\n"
      "z.writestr(i, sys.argv[2])\n"
      "z.close()\n";
  const auto made =
      testing::run_tool({"python3", "-c", script, tmp / "lib/VMS.ZIP", tmp / "victim"});
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_EQ(run("unzip -o z:\\vms"), 0);
  EXPECT_NE(console.output.find("\"ROOT\": symbolic link"), std::string::npos) << console.output;
  EXPECT_EQ(interpreter.errorlevel(), 3);
  EXPECT_FALSE(std::filesystem::is_symlink(tmp / "ed/GAME/ROOT"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp / "victim"));
}

TEST(UnzipSafety, NamesAndListings) {
  for (std::string_view good : {"A.TXT", "DIR/FILE.DAT", "a..b", "...", "dir/"})
    EXPECT_FALSE(unsafe_name(good)) << good;
  for (std::string_view bad : {"", "/x", "a/../../x", "..", "x\\y", "C:x", "bad\nname"})
    EXPECT_TRUE(unsafe_name(bad)) << bad;
  EXPECT_TRUE(check_archive({"A", "B"}, {"-rw-r--r--"}));  // listings that do not agree
  EXPECT_FALSE(check_archive({"A"}, {"-rw-r--r--  3.0 unx 1 tx stor 26-Dec-22 11:07 A"}));
  EXPECT_EQ(listing_lines("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace tarnix::host
