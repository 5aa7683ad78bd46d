/*
 * Drives a Dos object through mapped drive letters and checks the outcome both through Dos and
 * directly on the host's files. One drive map serves the whole suite: D: is a host folder, A: a
 * numbered set of diskette images, B: a single image, and C: reaches the host's root without being
 * mapped. Tests build their own Dos from that map, usually prepare host files or permissions
 * first, then walk through calls where later expectations lean on the drive, directory or image
 * left by earlier ones. Failures arrive in two ways, as returned dos_error codes or as thrown
 * RuntimeError and DisketteError, and the tests pin down which call uses which.
 */
#include "host/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "host_test_support.h"
#include "platform/runtime_error.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

// Only the folder tree and one five-byte file exist at the start. No diskette image does, so a
// test must format A: or B: before it can use them.
class DosTest : public ::testing::Test {
 protected:
  DosTest() {
    std::filesystem::create_directories(tmp / "d/Edition/SUB");
    testing::write_host_file(tmp / "d/Edition/TARNIX.DBF", "table");
    // The %02d is filled with the diskette's number, so the first image of A: is LIB01.IMG. The
    // 360 after the comma is the format used when format_diskette is given none; B: has no such
    // default here.
    map = DriveMap::parse("D=" + tmp / "d" + ";A=" + tmp / "LIB%02d.IMG,360;B=" + tmp / "b.img");
  }
  // The one-element list becomes the program's arguments, which is what getargv(0) answers from.
  Dos make() { return Dos(map, {"C:\\ED\\TARNIX.EXE"}); }

  TempDir tmp;
  DriveMap map;
};

// The letter may come in either case, with or without its colon. Since setdrv returns true even
// when it changes nothing, curdrv is the way to learn whether the drive was really selected.
TEST_F(DosTest, DriveLettersFollowTheDriveHelpers) {
  Dos dos = make();
  EXPECT_TRUE(dos.setdrv("a:"));
  EXPECT_EQ(dos.curdrv(), "A:");
  EXPECT_EQ(dos.curdrive(), 0);
  EXPECT_TRUE(dos.setdrv("b"));
  EXPECT_EQ(dos.curdrv(), "B:");
  dos.setdrv("d");  // lower case selects as well
  EXPECT_EQ(dos.curdrv(), "D:");
  // Q is a proper letter without a mapping, while the others hold no letter at all; both kinds are
  // ignored alike.
  for (std::string_view unchanged : {"\\", "", "Q:", "1"}) {
    EXPECT_TRUE(dos.setdrv(unchanged));  // always true, drive unchanged
    EXPECT_EQ(dos.curdrv(), "D:") << unchanged;
  }
  // Drive numbers start at 0 for A:, so 25 would be Z: and these two values lie just outside the
  // range on either side.
  dos.setdrive(-1);
  dos.setdrive(26);
  EXPECT_EQ(dos.curdrv(), "D:");
}

TEST_F(DosTest, DirectoriesChangeMakeAndRemoveAsOnDos) {
  Dos dos = make();
  dos.setdrv("D:");
  EXPECT_EQ(dos.cd("edition\\sub"), 0);
  EXPECT_EQ(dos.curdir(), "Edition\\SUB");  // the stored spelling
  EXPECT_EQ(dos.cd("\\"), 0);
  EXPECT_EQ(dos.curdir(), "");
  // An unmapped drive gives the same code as a missing directory, and so does an empty path.
  EXPECT_EQ(dos.cd("missing"), dos_error::path_not_found);
  EXPECT_EQ(dos.cd(""), dos_error::path_not_found);
  EXPECT_EQ(dos.cd("Q:\\"), dos_error::path_not_found);
  // CD with a drive changes that drive's directory, not the current drive.
  EXPECT_EQ(dos.cd("C:" + tmp.path()), 0);
  EXPECT_EQ(dos.curdrv(), "D:");
  // curdir gives the path without a leading backslash, so the host path loses its first slash
  // before the separators are turned: /tmp/x is expected as tmp\x.
  auto dos_form = tmp.path().substr(1);
  std::replace(dos_form.begin(), dos_form.end(), '/', '\\');
  EXPECT_EQ(dos.curdir('C'), dos_form);

  EXPECT_EQ(dos.md("\\Edition\\GAME10"), 0);
  // It exists already, whatever the case.
  EXPECT_EQ(dos.md("\\Edition\\game10"), dos_error::access_denied);
  EXPECT_TRUE(testing::host_exists(tmp / "d/Edition/GAME10"));
  EXPECT_EQ(dos.md("\\nowhere\\x"), dos_error::path_not_found);
  EXPECT_EQ(dos.rd("\\Edition"), dos_error::access_denied);  // still holds files
  EXPECT_TRUE(testing::host_exists(tmp / "d/Edition"));
  EXPECT_EQ(dos.cd("\\Edition\\GAME10"), 0);
  EXPECT_EQ(dos.rd("\\Edition\\GAME10"), dos_error::access_denied);  // the current directory
  // Leaving the directory is what makes it removable, and it also makes \Edition the base from
  // which the bare name GAME10 is resolved.
  EXPECT_EQ(dos.cd(".."), 0);
  EXPECT_EQ(dos.rd("GAME10"), 0);
  EXPECT_FALSE(testing::host_exists(tmp / "d/Edition/GAME10"));
}

// An index outside the list, negative ones included, gives an empty string instead of failing.
TEST_F(DosTest, ArgumentsAnswerOnlyWithinTheList) {
  Dos dos = make();
  EXPECT_EQ(dos.getargv(0), "C:\\ED\\TARNIX.EXE");
  EXPECT_EQ(dos.getargv(1), "");
  EXPECT_EQ(dos.getargv(-1), "");
  // The host folder is turned into its DOS name, so argument 0 now starts with D:\Edition and no
  // longer with the path given to make().
  dos.set_program_path(tmp / "d/Edition", "TARNIX.EXE");
  EXPECT_EQ(dos.getargv(0), "D:\\Edition\\TARNIX.EXE");
}

// Two folders that differ only in case need a case-sensitive host file system. With both present
// the exact spelling decides; the case-insensitive match is used when no exact one exists.
TEST_F(DosTest, NamesResolveCaseInsensitivelyExactMatchFirst) {
  std::filesystem::create_directories(tmp / "d/abc");
  std::filesystem::create_directories(tmp / "d/ABC");
  Dos dos = make();
  EXPECT_EQ(dos.to_host("D:\\abc"), tmp / "d/abc");
  EXPECT_EQ(dos.to_host("D:\\ABC"), tmp / "d/ABC");
  EXPECT_EQ(dos.to_host("D:\\EDITION\\tarnix.dbf"), tmp / "d/Edition/TARNIX.DBF");
  // A new name keeps the program's spelling below the existing part.
  EXPECT_EQ(dos.to_host("D:\\edition\\NewDir\\Y.$$$"), tmp / "d/Edition/NewDir/Y.$$$");
  EXPECT_EQ(dos.to_host("Q:\\x"), std::nullopt);
  EXPECT_EQ(dos.to_host("A:\\x"), std::nullopt);  // a diskette has no host path
  dos.setdrv("D");
  EXPECT_TRUE(dos.cd("edition").ok());
  // The default extension is added because the name has none. Below, name.ntx already carries one
  // and is left alone; that file does not exist, so its own spelling is kept after the stored
  // spelling of the directory.
  const auto resolved = dos.resolve_file("tarnix", ".DBF");
  EXPECT_EQ(resolved.host_path, tmp / "d/Edition/TARNIX.DBF");
  EXPECT_EQ(resolved.shown_path, "D:\\Edition\\TARNIX.DBF");  // as stored
  EXPECT_EQ(dos.resolver()("name.ntx", ".NTX").shown_path, "D:\\Edition\\name.ntx");
}

TEST_F(DosTest, HostPathsGetTheDosNameOfTheDeepestDrive) {
  Dos dos = make();
  EXPECT_EQ(dos.to_dos("/usr/bin"), "C:\\usr\\bin");
  EXPECT_EQ(dos.to_dos("/"), "C:\\");
  // This path lies below both C: (the host's root) and D:, and the deeper mapping wins. The ".."
  // is folded away before the name is built.
  EXPECT_EQ(dos.to_dos(tmp / "d/Edition/../Edition/x"), "D:\\Edition\\x");
  // Mapping C: explicitly replaces its default root, so /usr is then on no drive and the answer is
  // empty.
  EXPECT_EQ(Dos(DriveMap::parse("C=" + tmp / "d")).to_dos("/usr"), "");
}

TEST_F(DosTest, TheCurrentDirectoryIsKeptHereAndNeverMovesTheProcess) {
  const auto before = std::filesystem::current_path();
  // It starts where the environment was started, whatever the process's own directory.
  Dos dos(map, {}, ProcessEnvironment({}, tmp / "d/Edition"));
  EXPECT_EQ(dos.curdrv() + "\\" + dos.curdir(), "D:\\Edition");
  EXPECT_TRUE(dos.cd("sub").ok());
  EXPECT_EQ(dos.current_host_directory(), tmp / "d/Edition/SUB");
  // Relative host paths are taken from there, as a program started there would take them.
  EXPECT_EQ(dos.to_dos("../x"), "D:\\Edition\\x");
  dos.setdrv("A:");  // a diskette drive has no host folder: the start folder stands in
  EXPECT_EQ(dos.current_host_directory(), tmp / "d/Edition");
  dos.setdrv("C:");
  // C: has a current directory of its own, still the root, because the earlier cd moved only D:.
  EXPECT_EQ(dos.current_host_directory(), "/");
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(DosTest, FileOperationsOnAFolderDrive) {
  Dos dos = make();
  dos.setdrv("D:");
  EXPECT_TRUE(dos.cd("\\Edition").ok());
  EXPECT_TRUE(dos.file_exists("tarnix.dbf"));
  EXPECT_TRUE(dos.file_exists("*.DBF"));
  EXPECT_FALSE(dos.file_exists("SUB"));  // directories are not files
  EXPECT_FALSE(dos.file_exists("none.txt"));
  dos.erase("none.txt");  // silent
  // The existing folder is found as SUB whatever the case typed, while the new file keeps the
  // spelling given here.
  dos.copy_file("TARNIX.DBF", "sub\\Copy.Dbf");
  EXPECT_EQ(testing::read_host_file(tmp / "d/Edition/SUB/Copy.Dbf"), "table");
  EXPECT_EQ(dos.read_text("SUB\\COPY.DBF"), "table");
  EXPECT_EQ(dos.read_text("missing"), "");
  // The last argument appends. The differently cased name must find Copy.Dbf; a second file beside
  // it would leave "table" without the added "++".
  EXPECT_EQ(dos.write_file("sub\\copy.dbf", "++", true), 0);
  EXPECT_EQ(dos.read_text("sub\\copy.dbf"), "table++");
  dos.erase("SUB\\*.*");
  EXPECT_FALSE(testing::host_exists(tmp / "d/Edition/SUB/Copy.Dbf"));
  // copy_file reports a missing source by throwing, whereas write_file returns a code for a bad
  // target.
  EXPECT_THROW(dos.copy_file("missing", "x"), RuntimeError);
  EXPECT_EQ(dos.write_file("Q:\\x", "y"), dos_error::path_not_found);
  EXPECT_EQ(dos.write_file("nowhere\\x", "y"), dos_error::path_not_found);
}

TEST_F(DosTest, CopyToThePrinterSendsTheBytesUnchanged) {
  Dos dos = make();
  dos.set_printer(Printer::file(tmp / "printed"));
  dos.copy_file("D:\\Edition\\TARNIX.DBF", "PRN");
  EXPECT_EQ(testing::read_host_file(tmp / "printed"), "table");
  // A default-constructed Printer has no output, so the same copy must now fail as a print error.
  // The lower-case prn shows that the device name is matched in any case.
  dos.set_printer(Printer{});
  try {
    dos.copy_file("D:\\Edition\\TARNIX.DBF", "prn");
    FAIL() << "printer without output should not be ready";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.kind, ErrorKind::Print);
  }
}

TEST_F(DosTest, ListingsGiveAttributesInDirectoryOrderWithDotsFirst) {
  testing::write_host_file(tmp / "d/Edition/.hidden", "");
  testing::write_host_file(tmp / "d/Edition/locked.txt", "");
  ::chmod((tmp / "d/Edition/locked.txt").c_str(), 0444);
  Dos dos = make();
  const auto entries = dos.directory("D:\\edition\\*.*");
  // The six are the two dot entries, SUB, TARNIX.DBF and the two files added above.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].name, ".");
  EXPECT_EQ(entries[1].name, "..");
  EXPECT_EQ(entries[0].attributes, "D");
  // Looking entries up by name keeps the checks independent of the order in which the host returns
  // them. A missing entry would yield an empty string and fail. R comes from the missing write
  // permission, H from the leading dot, and names are listed in upper case.
  std::map<std::string, std::string> attributes;
  for (const auto& entry : entries) attributes[entry.name] = entry.attributes;
  EXPECT_EQ(attributes["SUB"], "D");
  EXPECT_EQ(attributes["TARNIX.DBF"], "A");
  EXPECT_EQ(attributes["LOCKED.TXT"], "RA");
  EXPECT_EQ(attributes[".HIDDEN"], "HA");
  EXPECT_EQ(dos.directory("D:\\*.*").front().name, "EDITION");  // no dots at a root
  EXPECT_EQ(dos.directory("D:\\edition\\*.dbf").size(), 1u);
  EXPECT_TRUE(dos.directory("D:\\missing\\*.*").empty());
  EXPECT_GT(dos.free_space('D'), 0u);
  EXPECT_EQ(dos.free_space('Q'), 0u);
}

TEST_F(DosTest, DisketteDrivesWorkLikeFolderDrives) {
  Dos dos = make();
  EXPECT_EQ(dos.drive_kind('A'), DriveKind::Diskette);
  EXPECT_EQ(dos.diskette_ready('A'), diskette_status::not_ready);  // no image yet
  EXPECT_EQ(dos.free_space('A'), 0u);
  EXPECT_EQ(dos.format_diskette('A', std::nullopt, ""), 0);  // the drive's own 360K format
  EXPECT_TRUE(testing::host_exists(tmp / "LIB01.IMG"));
  EXPECT_EQ(dos.diskette_ready('A'), diskette_status::ready);
  // An empty 360K diskette has 720 sectors, less 1 boot, 4 FAT and 7 root directory sectors: 708 *
  // 512 = 362496.
  EXPECT_EQ(dos.free_space('A'), 362496u);
  dos.copy_file("D:\\Edition\\TARNIX.DBF", "a:tarnix.dbf");
  EXPECT_TRUE(dos.file_exists("A:\\TARNIX.DBF"));
  EXPECT_EQ(dos.read_text("a:tarnix.dbf"), "table");
  EXPECT_EQ(dos.md("A:\\GAMES"), 0);
  EXPECT_EQ(dos.cd("A:games"), 0);
  EXPECT_EQ(dos.curdir('A'), "GAMES");
  EXPECT_EQ(dos.write_file("A:y.$$$", "y\r\n\x1a"), 0);  // relative to A's directory
  EXPECT_EQ(dos.read_text("A:\\GAMES\\Y.$$$"), "y\r\n\x1a");
  // The root holds just the copied file and GAMES, since y.$$$ went into the subdirectory; as on a
  // folder drive, a root has no dot entries.
  const auto listing = dos.directory("A:\\*.*");
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0].attributes, "A");
  EXPECT_EQ(listing[1].attributes, "D");
  // The next diskette of the numbered set: not there until formatted.
  EXPECT_TRUE(dos.change_diskette('A'));
  // Changing the diskette moves on to LIB02.IMG and puts the drive's directory back to the root,
  // as GAMES belonged to the first one. B: with its single image and the folder D: have nothing to
  // change to.
  EXPECT_EQ(dos.diskette_number('A'), 2);
  EXPECT_EQ(dos.curdir('A'), "");
  EXPECT_EQ(dos.diskette_ready('A'), diskette_status::not_ready);
  EXPECT_FALSE(dos.change_diskette('B'));
  EXPECT_FALSE(dos.change_diskette('D'));
  // This replaces the 360K default, so the format call without an explicit one makes a 1.2 MB
  // diskette: (2400 - 29) * 512 = 1213952 bytes free.
  dos.set_diskette_format('A', DisketteFormat::HD1200);
  EXPECT_EQ(dos.format_diskette('A', std::nullopt, "LIB2"), 0);
  EXPECT_EQ(dos.free_space('A'), 1213952u);
  EXPECT_EQ(dos.volume_label('A'), "LIB2");
}

TEST_F(DosTest, AFullDisketteTakesNoPartialFile) {
  Dos dos = make();
  ASSERT_EQ(dos.format_diskette('A', DisketteFormat::DD360, ""), 0);
  testing::write_host_file(tmp / "d/big.zip", std::string(400000, 'z'));
  // 400000 bytes exceed the 362496 available. The free space must be back at the full figure
  // afterwards, which shows that no clusters stay allocated to the failed copy.
  EXPECT_THROW(dos.copy_file("D:\\big.zip", "A:\\BIG.ZIP"), RuntimeError);
  EXPECT_FALSE(dos.file_exists("A:\\BIG.ZIP"));
  EXPECT_EQ(dos.free_space('A'), 362496u);
  EXPECT_EQ(dos.write_file("A:\\BIG.ZIP", std::string(400000, 'z')), dos_error::disk_full);
}

TEST_F(DosTest, ReadOnlyMissingAndDamagedMedia) {
  Dos dos = make();
  // Folder drives: ready when writable, 3 when read-only, 128 when missing.
  EXPECT_EQ(dos.diskette_ready('D'), diskette_status::ready);
  EXPECT_EQ(dos.diskette_ready('Q'), diskette_status::not_ready);
  ::chmod((tmp / "d").c_str(), 0555);
  EXPECT_EQ(dos.diskette_ready('D'), diskette_status::write_protected);
  EXPECT_EQ(dos.create_file("D:\\x"), dos_error::access_denied);
  ::chmod((tmp / "d").c_str(), 0755);
  // A folder drive exists but cannot be formatted, which is a different code from a letter that is
  // not mapped.
  EXPECT_EQ(dos.format_diskette('D', std::nullopt, ""), dos_error::access_denied);
  EXPECT_EQ(dos.format_diskette('Q', std::nullopt, ""), dos_error::invalid_drive);

  ASSERT_EQ(dos.format_diskette('B', DisketteFormat::HD1440, ""), 0);
  ::chmod((tmp / "b.img").c_str(), 0444);
  EXPECT_EQ(dos.diskette_ready('B'), diskette_status::write_protected);
  EXPECT_EQ(dos.write_file("B:\\X", "x"), dos_error::write_protect);
  EXPECT_FALSE(dos.file_exists("B:\\X"));
  EXPECT_EQ(dos.free_space('B'), 1457664u);  // still readable

  ::chmod((tmp / "b.img").c_str(), 0644);
  testing::write_host_file(tmp / "b.img", std::string(4000, '\xF6'));  // not a FAT image
  // free_space answers 0 for an unreadable image, while the calls below throw.
  EXPECT_EQ(dos.free_space('B'), 0u);
  // A damaged image is never taken for an empty diskette, nor written on.
  EXPECT_THROW((void)dos.directory("B:\\*.*"), DisketteError);
  EXPECT_THROW((void)dos.file_exists("B:\\X"), DisketteError);
  EXPECT_THROW((void)dos.cd("B:\\"), DisketteError);
  EXPECT_THROW((void)dos.write_file("B:\\X", "x"), DisketteError);
  ::unlink((tmp / "b.img").c_str());
  // For a write, a missing image is a returned code, unlike the damaged one above; reading it
  // throws.
  EXPECT_EQ(dos.write_file("B:\\X", "x"), dos_error::not_ready);
  try {
    (void)dos.read_file("B:\\X");
    ADD_FAILURE() << "a missing image was read";
  } catch (const DisketteError& error) {
    EXPECT_EQ(error.dos_message(), "Not ready reading drive B");
    // The error carries the path as the caller wrote it, apart from the message, which names only
    // the drive.
    EXPECT_EQ(error.operand, "B:\\X");
  }
}

}  // namespace
}  // namespace tarnix::host
