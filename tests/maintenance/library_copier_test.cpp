#include "maintenance/library_copier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

#include "copier_fixture.h"
#include "host/diskette.h"
#include "host/dos.h"
#include "host/printer.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "testkit/hostile_names.h"

namespace tarnix::maintenance {
namespace {

namespace fs = std::filesystem;
using testing::CopierFixture;
using ::testing::ElementsAre;
using testing::form_keys;
using ::testing::HasSubstr;
using testing::image_is_clean;
using testing::image_listing;
using testing::ImageEntry;
using testing::names_of;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// Every image is sound for fsck.fat and holds exactly `names`; the ZIP files have their
// library sizes and the markers the marking date at midnight.
void expect_diskette(const CopierFixture& fixture, const fs::path& image,
                     const std::vector<std::string>& names, const std::string& date) {
  ASSERT_TRUE(fs::exists(image)) << image;
  std::string report;
  EXPECT_TRUE(image_is_clean(image, report)) << report;
  const std::vector<ImageEntry> entries = image_listing(image);
  EXPECT_THAT(names_of(entries), UnorderedElementsAreArray(names)) << image;
  for (const ImageEntry& entry : entries) {
    if (entry.name.starts_with("DISK.")) {
      EXPECT_EQ(entry.date + " " + entry.time, date + " 0:00") << entry.name;
    } else {
      const std::string catname = entry.name.substr(0, entry.name.size() - 4);
      EXPECT_EQ(entry.size, fixture.zip_size(catname)) << entry.name;
    }
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The listing's headings, in order ("******  TARNIX Disk#   4  ******").
std::vector<std::string> headings(const std::string& listing) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(listing)) {
    if (line.starts_with("******")) found.push_back(line.substr(0, line.find_last_of('*') + 1));
  }
  return found;
}

// The listing cut at its headings: what comes before the first, then after each.
std::vector<std::string> sections_of(const std::string& listing) {
  std::vector<std::string> sections(1);
  for (const std::string& line : lines_of(listing)) {
    if (line.starts_with("******"))
      sections.emplace_back();
    else
      sections.back() += line;
  }
  return sections;
}

// Library disks 1, 2, 3, 5 and 6, two products on disk 2, four disks per 1.44 MB diskette.
class GappedLibrary : public ::testing::Test {
 protected:
  GappedLibrary()
      : fixture_({{"ALPHA", 1, 150000},
                  {"BRAVO", 2, 90000},
                  {"CHARLIE", 2, 60000},
                  {"DELTA", 3, 200000},
                  {"ECHO", 5, 120000},
                  {"FOXTROT", 6, 5000}},
                 "A={out}/LIB%02d.IMG") {}

  fs::path image(int n) const { return fixture_.out() / ("LIB0" + std::to_string(n) + ".IMG"); }

  CopierFixture fixture_;
};

TEST_F(GappedLibrary, EachDisketteTakesTheDisksFromTheFirstOneMetOn) {
  const auto ended = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 1) + "  ");
  // The run ends in the viewer, waiting for a key over the listing.
  ASSERT_TRUE(ended.keys_ran_out);
  auto& h = fixture_.harness();
  EXPECT_EQ(h.text_at(0, 0, 1), ".");
  EXPECT_EQ(h.text_at(24, 12, 50), "Press <Esc> to quit reading, <PgUp><PgDn> to move.");

  expect_diskette(
      fixture_, image(1),
      {"DISK.001", "ALPHA.ZIP", "DISK.002", "BRAVO.ZIP", "CHARLIE.ZIP", "DISK.003", "DELTA.ZIP"},
      "2025-03-15");
  expect_diskette(fixture_, image(2), {"DISK.005", "ECHO.ZIP", "DISK.006", "FOXTROT.ZIP"},
                  "2025-03-15");
  EXPECT_FALSE(fs::exists(image(3)));

  const std::string listing = fixture_.listing();
  EXPECT_THAT(headings(listing),
              ElementsAre("******  TARNIX Disk#   4  ******", "******  TARNIX Disk#   8  ******"));
  // Each heading follows a line "." and precedes the directory listing of its diskette.
  const auto sections = sections_of(listing);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0], ". ");
  EXPECT_THAT(sections[1], HasSubstr("DELTA    ZIP"));
  EXPECT_THAT(sections[1], HasSubstr("DISK     003"));
  EXPECT_THAT(sections[1], ::testing::Not(HasSubstr("ECHO")));
  EXPECT_THAT(sections[2], HasSubstr("FOXTROT  ZIP"));
  EXPECT_THAT(sections[2], ::testing::Not(HasSubstr("ALPHA")));
}

TEST_F(GappedLibrary, TheNextPromptSaysWhichLibraryDisksWereWritten) {
  const auto ended = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 1) + " ");
  ASSERT_TRUE(ended.keys_ran_out);
  auto& h = fixture_.harness();
  EXPECT_EQ(h.text_at(4, 5, 35), "Just finished writing disks 1 to 4.");
  EXPECT_EQ(h.text_at(6, 5, 46), "Insert new disk(s). Press any key to continue.");
  EXPECT_EQ(h.text_at(7, 9, 20), "press <Esc> to quit.");
  EXPECT_EQ(h.text_at(8, 9, 46), "press \"F\" to format next and all future disks.");
  EXPECT_EQ(h.text_at(9, 9, 46), "press \"U\" to stop formatting all future disks.");
  EXPECT_EQ(h.screen().cursor_row(), 10);
  EXPECT_EQ(h.screen().cursor_col(), 9);
}

TEST_F(GappedLibrary, StartingAtADiskNoProductHasCopiesNothingAndAsksForNoDiskette) {
  const auto ended = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 4) + "{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_FALSE(fs::exists(image(1)));
  EXPECT_THAT(headings(fixture_.listing()), ElementsAre("******  TARNIX Disk#   7  ******"));
}

TEST_F(GappedLibrary, EscAtTheFirstPromptTouchesNoDisketteAndWritesNoListing) {
  const auto ended = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 1) + "{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(fixture_.harness().backend().keys_left(), 0u);
  EXPECT_FALSE(fs::exists(image(1)));
  EXPECT_FALSE(fs::exists(fixture_.harness().home() / "diskdir.txt"));
  EXPECT_EQ(fixture_.harness().row(24), std::string(80, ' '));
}

// The library location goes into COPY command lines: a redirection or blank in it is refused
// before anything is asked or written.
TEST_F(GappedLibrary, ALibraryLocationACommandCannotCarryIsRefused) {
  auto& run = fixture_.harness().run();
  const std::string dir = run.text("DEFZIPDIR");
  for (const std::string tail : {">OUT", " X", "|MORE"}) {
    run.set_text("DEFZIPDIR", dir + tail);
    const auto ended = fixture_.copy("35HD", " ");
    EXPECT_FALSE(ended.keys_ran_out) << tail;
    EXPECT_EQ(fixture_.harness().text_at(5, 5, 75),
              "The library location cannot be used in a command!" + std::string(26, ' '));
    EXPECT_EQ(fixture_.harness().text_at(6, 5, 27), "Press any key to continue. ");
  }
  EXPECT_FALSE(fs::exists(image(1)));
  EXPECT_FALSE(fs::exists(fixture_.harness().home() / "OUT"));
}

TEST_F(GappedLibrary, EscOnTheFormStillRunsTheCopier) {
  // Esc in the drive field: the values shown (the defaults but the date) are used.
  const auto ended = fixture_.copy("35HD", "031525{Esc}{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(fixture_.harness().backend().keys_left(), 0u);
}

TEST_F(GappedLibrary, AnswerFilesHoldTheirBytes) {
  fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 1) + "{Esc}");
  const auto read = [&](const char* name) {
    std::ifstream in(fixture_.harness().home() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read("N.$$$"), "\r\n\r\nn\r\n\x1a");
  EXPECT_EQ(read("Y.$$$"), "y\r\n\x1a");
}

TEST_F(GappedLibrary, MissingIndexWithoutRebuildingIsAnOpenErrorOfTheCopier) {
  const auto ended = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 1, 'N') + "N");
  EXPECT_TRUE(ended.program_ended);
  const std::string row0 = fixture_.harness().row(0);
  EXPECT_THAT(row0, ::testing::StartsWith("Proc LIB2DISK line "));
  EXPECT_THAT(row0, HasSubstr(", open error "));
  EXPECT_THAT(ended.message, HasSubstr("\\DISKNAME.NTX (2)"));
  EXPECT_EQ(row0.substr(65, 12), "Retry? (Y/N)");
}

// Without REINDEX, a DISKNAME index that no longer matches the table (a disk number changed
// since it was built) or whose entries are damaged is rebuilt before the copy, also one that
// was written over in place while it was in control.
TEST_F(GappedLibrary, WithoutRebuildingAStaleOrDamagedIndexIsRebuiltFirst) {
  auto& run = fixture_.harness().run();
  run.engine.index_on("str(disknum,3,0)+catname", "DISKNAME");
  const fs::path index = fixture_.harness().home() / "DISKNAME.NTX";
  std::string bytes;
  {
    std::ifstream in(index, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes[bytes.size() - 8 - 6] ^= 0x04;  // inside the last entry's key
  std::ofstream(index, std::ios::binary | std::ios::trunc) << bytes;
  const auto damaged = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 1, 'N') + "  ");
  ASSERT_FALSE(damaged.program_ended) << damaged.message;
  EXPECT_THAT(headings(fixture_.listing()),
              ElementsAre("******  TARNIX Disk#   4  ******", "******  TARNIX Disk#   8  ******"));

  // ALPHA moves from disk 1 to disk 7 after the index was built.
  testkit::EditionSpec spec;
  for (const auto& [name, disk] : std::vector<std::pair<std::string, int>>{
           {"ALPHA", 7}, {"BRAVO", 2}, {"CHARLIE", 2}, {"DELTA", 3}, {"ECHO", 5}, {"FOXTROT", 6}})
    spec.products.push_back({.name = name, .disknum = static_cast<double>(disk), .catname = name});
  testkit::write_edition(fixture_.harness().home(), spec);
  run.engine.select(1);
  run.engine.use("TARNIX", "DBUTIL");
  const auto stale = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 2, 'N') + "  ");
  ASSERT_FALSE(stale.program_ended) << stale.message;
  EXPECT_THAT(headings(fixture_.listing()),
              ElementsAre("******  TARNIX Disk#   5  ******", "******  TARNIX Disk#   9  ******"));
  // The second run's diskettes are images 3 and 4.
  expect_diskette(
      fixture_, image(3),
      {"DISK.002", "BRAVO.ZIP", "CHARLIE.ZIP", "DISK.003", "DELTA.ZIP", "DISK.005", "ECHO.ZIP"},
      "2025-03-15");
  expect_diskette(fixture_, image(4), {"DISK.006", "FOXTROT.ZIP", "DISK.007", "ALPHA.ZIP"},
                  "2025-03-15");

  // The run left DISKNAME in control; another program now writes over it in place.
  {
    std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(-14, std::ios::end);
    file.put('\x7f');
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the change is looked for
  fs::remove(fixture_.harness().home() / "diskdir.txt");
  const auto rewritten = fixture_.copy("35HD", form_keys("031525", "A", 'Y', 4, 2, 'N') + "  ");
  ASSERT_FALSE(rewritten.program_ended) << rewritten.message;
  EXPECT_THAT(headings(fixture_.listing()),
              ElementsAre("******  TARNIX Disk#   5  ******", "******  TARNIX Disk#   9  ******"));
}

// Library disks 1 to 3, one per 360 KB diskette, on drives A and B.
class ThreeDisks : public ::testing::Test {
 protected:
  explicit ThreeDisks(std::string_view drives = "A={out}/A%02d.IMG;B={out}/B%02d.IMG")
      : fixture_({{"ONE", 1, 30000}, {"TWO", 2, 40000}, {"THREE", 3, 50000}}, drives) {}

  fs::path image(char drive, int n) const {
    return fixture_.out() / (std::string(1, drive) + "0" + std::to_string(n) + ".IMG");
  }

  CopierFixture fixture_;
};

TEST_F(ThreeDisks, TwoDrivesAreFilledInTurnWithAPromptBeforeTheFirst) {
  // Keys: prompt before A, none before B, prompt before A again, then the viewer.
  const auto ended = fixture_.copy("525DD", form_keys("110224", "AB", 'Y', 1, 1) + "  {Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(fixture_.harness().backend().keys_left(), 0u);
  expect_diskette(fixture_, image('A', 1), {"DISK.001", "ONE.ZIP"}, "2024-11-02");
  expect_diskette(fixture_, image('B', 1), {"DISK.002", "TWO.ZIP"}, "2024-11-02");
  expect_diskette(fixture_, image('A', 2), {"DISK.003", "THREE.ZIP"}, "2024-11-02");
  EXPECT_FALSE(fs::exists(image('B', 2)));
  EXPECT_EQ(fs::file_size(image('A', 1)), 368640u);
  EXPECT_THAT(headings(fixture_.listing()),
              ElementsAre("******  TARNIX Disk#   1  ******", "******  TARNIX Disk#   2  ******",
                          "******  TARNIX Disk#   3  ******"));
}

// A folder drive with formatting off: each diskette empties the folder first.
class FolderDrive : public ThreeDisks {
 protected:
  FolderDrive() : ThreeDisks("B={out}") {}
};

TEST_F(FolderDrive, EveryDisketteEmptiesTheFolderAndLeavesItsMarker) {
  const auto ended = fixture_.copy("525DD", form_keys("110224", "B", 'N', 1, 1) + "   {Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(fixture_.harness().backend().keys_left(), 0u);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fixture_.out()))
    names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, UnorderedElementsAreArray({"disk.003", "THREE.zip"}));
  struct stat info {};
  ASSERT_EQ(::stat((fixture_.out() / "disk.003").c_str(), &info), 0);
  std::tm local{};
  ::localtime_r(&info.st_mtime, &local);
  EXPECT_EQ((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday, 20241102);
  EXPECT_EQ(local.tm_hour * 60 + local.tm_min, 0);
}

TEST_F(FolderDrive, FormattingCannotBeSwitchedOnAtThePrompt) {
  // "F" is refused with a message and the prompt waits for another key.
  const auto ended = fixture_.copy("525DD", form_keys("110224", "B", 'N', 1, 1) + "F");
  ASSERT_TRUE(ended.keys_ran_out);
  EXPECT_EQ(fixture_.harness().text_at(11, 9, 64),
            "Drive B: is a folder and cannot be formatted; press another key.");
  EXPECT_EQ(fixture_.harness().backend().bell_count(), 1);
}

class ReusedDiskettes : public ThreeDisks {
 protected:
  ReusedDiskettes() : ThreeDisks("A={out}/A%02d.IMG") {
    // Three used diskettes, each with a known serial number and an old file.
    for (int n = 1; n <= 3; ++n) {
      const std::string img = image('A', n).string();
      run("mformat -C -f 360 -N 12345678 -i '" + img + "' ::");
      run("echo old > '" + fixture_.out().string() + "/old.txt'");
      run("mcopy -i '" + img + "' '" + fixture_.out().string() + "/old.txt' ::OLD.TXT");
    }
  }
  static void run(const std::string& line) { ASSERT_EQ(std::system(line.c_str()), 0) << line; }
};

TEST_F(ReusedDiskettes, UStopsFormattingAndFStartsItAgain) {
  const auto ended = fixture_.copy("525DD", form_keys("110224", "A", 'Y', 1, 1) + " UF{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  // A formatted diskette has a new serial number; an emptied one keeps its own.
  EXPECT_NE(testing::image_serial(image('A', 1)), "1234-5678");
  EXPECT_EQ(testing::image_serial(image('A', 2)), "1234-5678");
  EXPECT_NE(testing::image_serial(image('A', 3)), "1234-5678");
  expect_diskette(fixture_, image('A', 2), {"DISK.002", "TWO.ZIP"}, "2024-11-02");
}

// One 360 KB diskette cannot hold a 400,000-byte file.
class OversizedFile : public ::testing::Test {
 protected:
  OversizedFile() : fixture_({{"HUGE", 1, 400000}, {"SMALL", 1, 1000}}, "A={out}/LIB%02d.IMG") {}
  CopierFixture fixture_;
};

TEST_F(OversizedFile, IsReportedWithABellAndWaitsForAKey) {
  const auto ended = fixture_.copy("525DD", form_keys("010125", "A", 'Y', 1, 1) + " ");
  ASSERT_TRUE(ended.keys_ran_out);
  auto& h = fixture_.harness();
  EXPECT_THAT(h.screen_text(), HasSubstr("HUGE.zip was not copied!"));
  EXPECT_GE(h.backend().bell_count(), 1);
}

TEST_F(OversizedFile, IsSkippedAndTheRunGoesOn) {
  const auto ended = fixture_.copy("525DD", form_keys("010125", "A", 'Y', 1, 1) + " x{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  expect_diskette(fixture_, fixture_.out() / "LIB01.IMG", {"DISK.001", "SMALL.ZIP"}, "2025-01-01");
}

// Esc at a file that was not copied ends the run, as at the diskette requests; the listing
// shows the diskette in hand with what reached it.
TEST(CopierEsc, EscAtAFileThatWasNotCopiedEndsTheRun) {
  CopierFixture fixture({{"FIRST", 1, 1000}, {"HUGE", 1, 400000}, {"LAST", 1, 1000}},
                        "A={out}/LIB%02d.IMG");
  const auto ended = fixture.copy("525DD", form_keys("010125", "A", 'Y', 1, 1) + " {Esc}{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(fixture.harness().backend().keys_left(), 0u);
  expect_diskette(fixture, fixture.out() / "LIB01.IMG", {"DISK.001", "FIRST.ZIP"}, "2025-01-01");
  EXPECT_THAT(fixture.listing(), HasSubstr("FIRST    ZIP"));
  EXPECT_THAT(fixture.listing(), Not(HasSubstr("LAST")));
}

// A file name from the table that is not a plain name never reaches the copy command: a
// wildcard would bring every ZIP of the library onto the diskette.
TEST(CopierNames, AWildcardCatalogNameIsNotCopied) {
  CopierFixture fixture({{"*", 1, 1000, false}, {"ONE", 1, 2000}, {"TWO", 2, 3000}},
                        "A={out}/LIB%02d.IMG");
  const auto ended = fixture.copy("525DD", form_keys("010125", "A", 'Y', 1, 1) + " x {Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  expect_diskette(fixture, fixture.out() / "LIB01.IMG", {"DISK.001", "ONE.ZIP"}, "2025-01-01");
  expect_diskette(fixture, fixture.out() / "LIB02.IMG", {"DISK.002", "TWO.ZIP"}, "2025-01-01");
}

// No hostile library file name reaches a COPY line or a diskette: not a separator (which would
// copy the victim's archive under its name), not a device (PRN would print the archive).
TEST(CopierNames, HostileNamesAreReportedAndNeverCopied) {
  std::vector<testing::LibraryFile> files = {{testkit::kVictimName, 1, 1000}};
  std::size_t hostile = 0;
  for (const std::string& name : testkit::hostile_library_names()) {
    if (name.size() > 8) continue;
    const bool creatable = testkit::can_be_host_name(name) && name.find('\\') == std::string::npos;
    files.push_back({name, 1, 1000, creatable});
    ++hostile;
  }
  CopierFixture fixture(files, "A={out}/LIB%02d.IMG");
  const fs::path printed = fixture.out() / "printed.out";
  fixture.harness().run().dos.set_printer(host::Printer::file(printed.string()));
  const auto ended = fixture.copy(
      "525DD", form_keys("010125", "A", 'Y', 1, 1) + " " + std::string(hostile, 'x') + "{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  expect_diskette(fixture, fixture.out() / "LIB01.IMG", {"DISK.001", "AB.ZIP"}, "2025-01-01");
  EXPECT_FALSE(fs::exists(printed));
  EXPECT_THAT(fixture.listing(), HasSubstr("AB       ZIP"));
}

// Values the form cannot check are refused under it with a bell and the form is read again.
// The drives come from the real drive map: "{out}" is the test's output folder, "{images}" a
// folder whose image exists before the map is read; the program directory and the library
// lie in the host's temporary folder.
TEST(CopierForm, RefusesDrivesThatWouldDestroyASourceOrCanNeverTakeTheDiskettes) {
  struct Case {
    std::string map;
    std::string typed;
    char format;
    std::string message;
  };
  const std::string tmp = fs::temp_directory_path().string();
  const Case cases[] = {
      {"", "A,B", 'Y', "Use drive letters only, without commas or blanks."},
      {"", "Q", 'Y', "Drive Q: does not exist."},
      {"F={out}", "F", 'Y',
       "Drive F: is a folder and cannot be formatted; answer N to formatting."},
      // C: as the host's root, and C: (or another letter) mapped above the program directory.
      {"", "C", 'N', "Drive C: is the system's root folder; use another drive."},
      {"C=" + tmp, "C", 'N', "Drive C: holds the program or the library files; use another drive."},
      {"T=" + tmp, "AT", 'N',
       "Drive T: holds the program or the library files; use another drive."},
      // The library on a diskette image, reached through its own letter or another one, or
      // through a hard link to it.
      {"L={out}/lib.img;M={out}/lib.img", "AL", 'Y',
       "Drive L: holds the library; use another drive."},
      {"L={out}/lib.img;M={out}/lib.img", "M", 'N',
       "Drive M: holds the library; use another drive."},
      {"L={out}/lib.img;H={out}/hard.img", "H", 'N',
       "Drive H: holds the library; use another drive."},
      {"W={images}/w.img", "W", 'Y', "Drive W: holds a 1.44M image, not 360K; use another drive."},
      {"N={out}/gone/LIB%02d.IMG", "N", 'Y',
       "The folder of drive N:'s images does not exist; use another drive."},
      // A letter mapped by mistake to a file of the edition, or to a FIFO: never written over.
      {"X={images}/TARNIX.DBF", "X", 'Y', "Drive X: holds no diskette image; use another drive."},
      {"P={images}/pipe.img", "P", 'N', "Drive P: holds no diskette image; use another drive."},
      // A read-only image can be neither formatted nor emptied, so the request would come back.
      {"R={images}/ro.img", "R", 'N', "Drive R: holds a read-only image; use another drive."},
      {"R={images}/ro.img", "R", 'Y', "Drive R: holds a read-only image; use another drive."},
  };
  const CopierFixture images({}, "");
  host::Diskette((images.out() / "w.img").string()).format(host::DisketteFormat::HD1440);
  std::ofstream(images.out() / "TARNIX.DBF") << "a table, not a diskette";
  ASSERT_EQ(::mkfifo((images.out() / "pipe.img").c_str(), 0600), 0);
  host::Diskette((images.out() / "ro.img").string()).format(host::DisketteFormat::DD360);
  fs::permissions(images.out() / "ro.img", fs::perms::owner_read);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map + " / " + c.typed);
    std::string map = "A={out}/LIB%02d.IMG;" + c.map;
    if (const auto at = map.find("{images}"); at != std::string::npos)
      map.replace(at, 8, images.out().string());
    CopierFixture fixture({{"ONE", 1, 1000}}, map);
    auto& h = fixture.harness();
    if (c.map.starts_with("L=")) {
      host::Diskette((fixture.out() / "lib.img").string()).format(host::DisketteFormat::HD1440);
      if (c.map.find("hard.img") != std::string::npos)  // the same image by another name
        fs::create_hard_link(fixture.out() / "lib.img", fixture.out() / "hard.img");
      h.run().set_text("DEFZIPDRIV", "L:");
      h.run().set_text("DEFZIPDIR", "\\");
    }
    const auto ended = fixture.copy("525DD", form_keys("010125", c.typed, c.format, 1, 1));
    ASSERT_TRUE(ended.keys_ran_out);
    EXPECT_EQ(h.text_at(13, 5, static_cast<int>(c.message.size())), c.message);
    EXPECT_EQ(h.text_at(7, 38, static_cast<int>(c.typed.size())), c.typed);
    EXPECT_EQ(h.backend().bell_count(), 1);
    EXPECT_EQ(fixture.listing(), "");
  }
  std::ifstream table(images.out() / "TARNIX.DBF");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(table), {}), "a table, not a diskette");
}

// A diskette that never reaches the free space of its format brings a request for another;
// Esc there ends the run as Esc at "Insert new disk(s)" does, and the diskette stays as it was.
TEST(CopierEsc, EscAtEitherRequestForAnotherDisketteEndsTheRun) {
  struct Case {
    char format;
    std::string spoil;  // what keeps the diskette from being whole
    std::string request;
    int row;
  };
  // The form refuses a read-only image in the drive, so the formatting case meets one as the
  // second diskette of a numbered set, after the first was finished.
  const Case cases[] = {
      {'Y', "chmod 444", "Diskette screwed up! Replace!", 24},
      {'N', "mattrib +h", "Diskette screwed up! Replace (R) or Format (F)?", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const bool second = c.format == 'Y';
    CopierFixture fixture({{"ONE", 1, 1000}, {"TWO", 5, 1000}},
                          second ? "A={out}/a%02d.img" : "A={out}/a.img");
    const std::string image = (fixture.out() / (second ? "a02.img" : "a.img")).string();
    host::Diskette(image).format(host::DisketteFormat::HD1440);
    std::ofstream(fixture.out() / "keep.txt") << "keep";
    ASSERT_EQ(std::system(("mcopy -i '" + image + "' '" + (fixture.out() / "keep.txt").string() +
                           "' ::KEEP.TXT")
                              .c_str()),
              0);
    const std::string spoil = c.spoil == "chmod 444" ? "chmod 444 '" + image + "'"
                                                     : "mattrib -i '" + image + "' +h ::KEEP.TXT";
    ASSERT_EQ(std::system(spoil.c_str()), 0);
    const std::string keys = form_keys("010125", "A", c.format, 4, 1) + (second ? "  " : " ");
    // The request is shown and waits.
    auto ended = fixture.copy("35HD", keys);
    ASSERT_TRUE(ended.keys_ran_out);
    EXPECT_EQ(fixture.harness().text_at(c.row, 0, static_cast<int>(c.request.size())), c.request);
    ended = fixture.copy("35HD", keys + "{Esc}");
    EXPECT_FALSE(ended.keys_ran_out);
    EXPECT_EQ(fixture.harness().backend().keys_left(), 0u);
    EXPECT_EQ(std::system(("mtype -i '" + image + "' ::KEEP.TXT >/dev/null").c_str()), 0);
    // Only a finished diskette is listed.
    EXPECT_EQ(fixture.listing().find("TWO"), std::string::npos);
    EXPECT_EQ(fixture.listing().find("ONE") != std::string::npos, second);
  }
}

// With no drive it can use the user could never leave the form: after a refusal Esc returns.
TEST(CopierForm, EscAfterARefusalLeavesTheCopier) {
  CopierFixture fixture({{"ONE", 1, 1000}}, "F={out}");
  const auto ended = fixture.copy("525DD", form_keys("010125", "Q", 'Y', 1, 1) + "{Esc}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(fixture.harness().backend().keys_left(), 0u);
  EXPECT_EQ(fixture.listing(), "");
}

TEST(CopierForm, ACorrectedDriveListGoesOn) {
  CopierFixture fixture({{"ONE", 1, 1000}}, "A={out}/LIB%02d.IMG;F={out}");
  const auto ended = fixture.copy("525DD", form_keys("010125", "F", 'Y', 1, 1) + "{Down}A{PgDn}");
  ASSERT_TRUE(ended.keys_ran_out);
  EXPECT_EQ(fixture.harness().text_at(6, 5, 46), "Insert new disk(s). Press any key to continue.");
}

}  // namespace
}  // namespace tarnix::maintenance
