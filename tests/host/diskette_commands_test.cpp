// The internal commands on diskette images that are damaged, full, or made by other tools:
// DOS's own messages, images that fsck.fat finds clean afterwards, and the dates other
// readers show.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/fat12_image.h"
#include "host/fat12_layout.h"
#include "host/process.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

const std::vector<std::pair<std::string, std::string>> mtools_env = {{"MTOOLS_SKIP_CHECK", "1"}};

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The root slot of a short name ("B       TXT").
std::size_t root_slot(const std::vector<std::uint8_t>& bytes, std::string_view short_name) {
  const auto layout = fat12::read_layout(bytes);
  for (std::size_t at = layout.root_offset; at < layout.data_offset; at += 32)
    if (std::memcmp(&bytes[at], short_name.data(), 11) == 0) return at;
  throw std::runtime_error("no such entry");
}

// A: is a 1.44 MB image, D: a folder with the answer files and a library archive.
class DisketteCommands : public ::testing::Test {
 protected:
  DisketteCommands()
      : dos(DriveMap::parse("D=" + tmp / "ed" + ";A=" + tmp / "a.img")),
        interpreter(dos, console, Emulator(EmulatorSettings{{"/nonexistent/emulator"}})) {
    std::filesystem::create_directories(tmp / "ed");
    testing::write_host_file(tmp / "ed/y.$$$", "y\r\n\x1a");
    testing::write_host_file(tmp / "ed/n.$$$", "\r\n\r\nn\r\n\x1a");
    dos.setdrv("D:");
  }

  std::string run(std::string_view line) {
    console.output.clear();
    EXPECT_EQ(interpreter.run(line), 0) << line;
    return console.output;
  }
  std::string image() const { return tmp / "a.img"; }
  void save(const std::vector<std::uint8_t>& bytes) {
    testing::write_host_file(image(), std::string(bytes.begin(), bytes.end()));
  }
  int fsck() const { return testing::run_tool({"fsck.fat", "-n", image()}).status; }
  void mtool(std::vector<std::string> argv) {
    argv.insert(argv.begin() + 1, {"-i", image()});
    ASSERT_EQ(testing::run_tool(argv, mtools_env).status, 0) << argv[0];
  }

  // A sound image: A.TXT and B.TXT in the root, SUB\GAME.ZIP below it.
  Fat12Image sound_image() {
    Fat12Image fat(Fat12Image::format(DisketteFormat::HD1440));
    fat.write_file({"A.TXT"}, bytes_of("alpha"), DosTime{2020, 1, 1});
    fat.write_file({"B.TXT"}, bytes_of("bravo"), DosTime{2020, 1, 1});
    EXPECT_TRUE(fat.make_directory({"SUB"}, DosTime{2020, 1, 1}));
    fat.write_file({"SUB", "GAME.ZIP"}, bytes_of("zip"), DosTime{2020, 1, 1});
    return fat;
  }

  TempDir tmp;
  Dos dos;
  RecordingConsole console;
  CommandInterpreter interpreter;
};

// Each damage gives the DOS message of the drive, the image stays as it was, and the next
// command runs as usual.
TEST_F(DisketteCommands, DamagedImagesGiveDosMessagesNotAnExitOrAnEmptyListing) {
  struct Case {
    std::string damage;
    std::function<void(std::vector<std::uint8_t>&)> make;
    std::string command;
    std::string message;
  };
  const auto sub_loops = [](std::vector<std::uint8_t>& b) {
    const auto layout = fat12::read_layout(b);
    const auto cluster = fat12::read16(b, root_slot(b, "SUB        ") + 26);
    fat12::fat_set(b, layout, cluster, cluster);  // the directory's chain points at itself
  };
  const auto b_shares_a = [](std::vector<std::uint8_t>& b) {
    const auto a_cluster = fat12::read16(b, root_slot(b, "A       TXT") + 26);
    fat12::write16(b, root_slot(b, "B       TXT") + 26, a_cluster);
  };
  const auto game_shares_a = [](std::vector<std::uint8_t>& b) {
    const auto layout = fat12::read_layout(b);
    const auto sub = fat12::read16(b, root_slot(b, "SUB        ") + 26);
    const auto a_cluster = fat12::read16(b, root_slot(b, "A       TXT") + 26);
    const auto at = fat12::cluster_offset(layout, sub) + 2 * 32;  // after "." and ".."
    fat12::write16(b, at + 26, a_cluster);
  };
  const auto truncate = [](std::vector<std::uint8_t>& b) { b.resize(100000); };
  const auto zeros = [](std::vector<std::uint8_t>& b) { std::fill(b.begin(), b.end(), 0); };
  const std::string general = "General failure reading drive A\r\n";
  const Case cases[] = {
      {"looping subdirectory", sub_loops, "dir a:\\sub", general},
      {"looping subdirectory", sub_loops, "copy a:\\sub\\game.zip d:\\", general},
      {"looping subdirectory", sub_loops, "unzip a:\\sub\\game", general},
      {"cross-linked file", b_shares_a, "copy a:\\b.txt d:\\", general},
      {"cross-linked file", b_shares_a, "type a:\\a.txt", general},
      {"cross-linked file", b_shares_a, "del a:\\*.* <y.$$$ >nul", general},
      {"cross-linked file in a subdirectory", game_shares_a, "copy a:\\sub\\*.* d:\\", general},
      {"truncated image", truncate, "dir a:", general},
      {"all zeros", zeros, "dir a:\\*.zip", general},
      {"truncated image", truncate, "fd a:*.* /d01-02-03", general},
      {"missing image", nullptr, "dir a:", "Not ready reading drive A\r\n"},
      {"missing image", nullptr,
       "copy y.$$$ a:", "Not ready writing drive A\r\n        0 file(s) copied\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage + ": " + c.command);
    auto bytes = sound_image().bytes();
    if (c.make) {
      c.make(bytes);
      save(bytes);
      EXPECT_NE(fsck(), 0);  // the damage is real
    } else {
      ::unlink(image().c_str());
    }
    EXPECT_EQ(run(c.command), c.message);
    EXPECT_EQ(interpreter.errorlevel(), 1);
    if (c.make) {
      EXPECT_EQ(testing::read_host_file(image()), std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_EQ(run("echo still here"), "still here\r\n");
  }
}

// A looping subdirectory spoils only itself: the root is listed, and files outside the
// damage are read only when the tree is otherwise sound.
TEST_F(DisketteCommands, TheRootOfAnImageWithADamagedSubdirectoryIsStillListed) {
  auto bytes = sound_image().bytes();
  const auto layout = fat12::read_layout(bytes);
  const auto cluster = fat12::read16(bytes, root_slot(bytes, "SUB        ") + 26);
  fat12::fat_set(bytes, layout, cluster, cluster);
  save(bytes);
  const auto listing = run("dir a:");
  EXPECT_NE(listing.find("SUB          <DIR>"), std::string::npos) << listing;
  EXPECT_NE(listing.find("       3 file(s)"), std::string::npos) << listing;
}

TEST_F(DisketteCommands, DelTakesLongNamesWithTheFilesOnImagesMadeByMtools) {
  ASSERT_EQ(
      testing::run_tool({"mformat", "-C", "-f", "1440", "-i", image(), "::"}, mtools_env).status,
      0);
  testing::write_host_file(tmp / "Read me first please.txt", "text");
  testing::write_host_file(tmp / "a much longer name for a file.dat", std::string(3000, 'd'));
  mtool({"mmd", "::Long Folder Name"});
  for (const char* target : {"::", "::Long Folder Name"}) {
    mtool({"mcopy", tmp / "Read me first please.txt", tmp / "a much longer name for a file.dat",
           target});
  }
  ASSERT_EQ(fsck(), 0);
  EXPECT_EQ(run("del a:\\longfo~1\\*.* <y.$$$ >nul"), "");
  EXPECT_EQ(run("del a:*.* <y.$$$ >nul"), "");
  mtool({"mcopy", tmp / "Read me first please.txt", "::"});
  EXPECT_EQ(run("ren a:readme~1.txt NEW.TXT"), "");  // the long name would name the old one
  const auto report = testing::run_tool({"fsck.fat", "-n", image()});
  EXPECT_EQ(report.status, 0) << report.output;
  const auto listing = testing::run_tool({"mdir", "-/", "-b", "-i", image(), "::"}, mtools_env);
  EXPECT_EQ(listing.output, "::/Long Folder Name/\n::/NEW.TXT\n") << listing.output;
}

// A root directory without a free entry cannot take another file, however much space is
// left: DOS says "File creation error", not "Insufficient disk space".
TEST_F(DisketteCommands, AFullRootDirectoryIsAFileCreationError) {
  Fat12Image fat(Fat12Image::format(DisketteFormat::HD1440));
  for (int i = 0; i < 224; ++i) fat.write_file({'F' + std::to_string(i)}, {}, DosTime{});
  save(fat.bytes());
  testing::write_host_file(tmp / "ed/GAME.ZIP", "zip");
  EXPECT_EQ(run("copy game.zip a:"), "File creation error\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(run("copy game.zip a:\\x.zip"), "File creation error\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(run("ren >a:disk.001"), "File creation error\r\n");
  EXPECT_EQ(fsck(), 0);
}

// FD reads two-digit years with the century window of the program's date fields (50-99 are
// 19xx, 00-49 are 20xx) and clamps what a FAT entry cannot hold.
TEST_F(DisketteCommands, FdReadsTheFormsCenturyAndClampsToTheFatRange) {
  struct Case {
    std::string date;
    DosTime written;
  };
  const Case cases[] = {
      {"03-15-25", {2025, 3, 15}},
      {"03-15-49", {2049, 3, 15}},
      {"03-15-85", {1985, 3, 15}},
      {"3-5-1999", {1999, 3, 5}},
      {"03-15-75", {1980, 1, 1}},                  // 1975: before FAT dates begin
      {"03-15-2150", {2107, 12, 31, 23, 59, 58}},  // after they end
  };
  ASSERT_EQ(dos.format_diskette('A', std::nullopt, ""), 0);
  ASSERT_EQ(dos.write_file("A:\\DISK.001", "x"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(run("fd a:disk.* /d" + c.date + " /t00:00:00"), "");
    EXPECT_EQ(dos.directory("A:\\DISK.001").front().written, c.written);
  }
  EXPECT_EQ(run("fd a:disk.* /d02-30-25"), "Invalid date\r\n");
}

// Creation and last-access dates are written with the modification time, and FD sets all of
// them, so every reader shows the date the copier gave.
TEST_F(DisketteCommands, EntriesCarryTheirCreationDate) {
  ASSERT_EQ(dos.format_diskette('A', std::nullopt, ""), 0);
  ASSERT_EQ(dos.write_file("A:\\DISK.001", "x"), 0);
  EXPECT_EQ(run("fd a:disk.001 /d11-02-24 /t13:45:31"), "");
  const auto bytes = Diskette(image()).load().bytes();
  const auto at = root_slot(bytes, "DISK    001");
  const std::uint16_t date = (2024 - 1980) << 9 | 11 << 5 | 2;
  const std::uint16_t time = 13 << 11 | 45 << 5 | 31 / 2;
  EXPECT_EQ(bytes[at + 13], 100);                  // the odd second, in hundredths
  EXPECT_EQ(fat12::read16(bytes, at + 14), time);  // created
  EXPECT_EQ(fat12::read16(bytes, at + 16), date);
  EXPECT_EQ(fat12::read16(bytes, at + 18), date);  // last access
  EXPECT_EQ(fat12::read16(bytes, at + 22), time);  // written
  EXPECT_EQ(fat12::read16(bytes, at + 24), date);
  EXPECT_EQ(fsck(), 0);
}

// The emulator's DIR shows the date FD gave a marker, on an image our code formatted and
// wrote (headless, the listing redirected into a file on a mounted folder).
TEST_F(DisketteCommands, TheEmulatorListsTheMarkerDateFdSet) {
  if (!find_program("dosbox") || !find_program("timeout"))
    GTEST_SKIP() << "dosbox is not installed";
  ASSERT_EQ(dos.format_diskette('A', DisketteFormat::DD360, ""), 0);
  EXPECT_EQ(run("ren >a:disk.007"), "");
  EXPECT_EQ(run("fd a:disk.* /d11-02-24 /t00:00:00"), "");
  std::filesystem::create_directories(tmp / "out");
  testing::write_host_file(tmp / "dosbox.conf", "[sdl]\n[dosbox]\n");
  const auto result = testing::run_tool(
      {"timeout", "60", "dosbox", "-conf", tmp / "dosbox.conf", "-c", "mount c " + tmp / "out",
       "-c", "imgmount a " + image() + " -t floppy", "-c", "dir a: > c:\\dir.txt", "-c", "exit"},
      {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", tmp.path()}});
  ASSERT_EQ(result.status, 0) << result.output;
  const auto listing = testing::read_host_file(tmp / "out/DIR.TXT");
  const auto line = listing.find("DISK     007");
  ASSERT_NE(line, std::string::npos) << listing;
  // The emulator shows dates day first.
  EXPECT_NE(listing.substr(line, 60).find("02-11-2024  0:00"), std::string::npos) << listing;
}

// "Format complete." comes only once the diskette has been written; a format that cannot be
// written says why and ends.
TEST_F(DisketteCommands, FormatCompletesOnlyAfterTheImageIsWritten) {
  Dos gone(DriveMap::parse("D=" + tmp / "ed" + ";A=" + tmp / "gone/a.img"));
  gone.setdrv("D:");
  CommandInterpreter other(gone, console, Emulator(EmulatorSettings{{"/none"}}));
  console.output.clear();
  EXPECT_EQ(other.run("format a: /U <n.$$$"), 0);
  EXPECT_EQ(console.output.find("Format complete."), std::string::npos) << console.output;
  EXPECT_NE(console.output.find("Formatting 1.44M\r\nNot ready\r\nFormat terminated.\r\n"),
            std::string::npos)
      << console.output;

  // A new image that does not fit on the disk is taken away again: no diskette is left that a
  // later command would take for a formatted one.
  const auto format_on_a_full_disk = [&] {
    const rlimit limit{64 * 1024, RLIM_INFINITY};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    console.output.clear();
    (void)interpreter.run("format a: /U <n.$$$");
    const bool said = console.output.find("Format terminated.") != std::string::npos &&
                      console.output.find("Format complete.") == std::string::npos;
    std::_Exit(said && !std::filesystem::exists(image()) ? 0 : 1);
  };
  EXPECT_EXIT(format_on_a_full_disk(), ::testing::ExitedWithCode(0), "");

  const auto out = run("format a: /U /V:MARKERS <n.$$$");
  ASSERT_NE(out.find("Format complete."), std::string::npos) << out;
  EXPECT_EQ(dos.free_space('A'), 1457664u);
  EXPECT_EQ(dos.volume_label('A'), "MARKERS");
  EXPECT_EQ(fsck(), 0);
}

// A letter mapped by mistake to something that is no diskette (a file of another size, a
// FIFO, a character device) is never formatted over, never waited on, and never read as one.
TEST_F(DisketteCommands, WhatIsNoDisketteImageIsNeitherFormattedNorWaitedOn) {
  testing::write_host_file(tmp / "TARNIX.DBF", "a table, not a diskette");
  ASSERT_EQ(::mkfifo((tmp / "pipe.img").c_str(), 0600), 0);
  for (const std::string& target :
       {tmp / "TARNIX.DBF", tmp / "pipe.img", std::string("/dev/null")}) {
    SCOPED_TRACE(target);
    Dos other(DriveMap::parse("D=" + tmp / "ed" + ";A=" + target));
    other.setdrv("D:");
    CommandInterpreter interpreter2(other, console, Emulator(EmulatorSettings{{"/none"}}));
    console.output.clear();
    EXPECT_EQ(interpreter2.run("format a: /U <n.$$$"), 0);
    EXPECT_EQ(console.output.find("Format complete."), std::string::npos) << console.output;
    EXPECT_NE(console.output.find("Invalid media or Track 0 bad - disk unusable\r\n"
                                  "Format terminated.\r\n"),
              std::string::npos)
        << console.output;
    console.output.clear();
    EXPECT_EQ(interpreter2.run("dir a:"), 0);
    EXPECT_EQ(console.output, "General failure reading drive A\r\n");
    EXPECT_EQ(other.free_space('A'), 0u);
  }
  EXPECT_EQ(testing::read_host_file(tmp / "TARNIX.DBF"), "a table, not a diskette");
}

}  // namespace
}  // namespace tarnix::host
