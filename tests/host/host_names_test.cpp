// The drive map says what it refuses, and host names in UTF-8 are code page 437 names to DOS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/dos.h"
#include "host/drive_map.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

// Each unusable entry is named with its reason; the usable ones around it still map.
TEST(DriveMapProblems, EachUnusableEntryIsNamedWithItsReason) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "lib");
  std::ofstream(tmp / "a.img") << std::string(1474560, '\0');
  struct Case {
    std::string entry;
    std::string reason;  // "" when the entry is fine
    char letter;         // the letter it maps, 0 for none
  };
  const Case cases[] = {
      {"L:/path", "L:/path: not LETTER=PATH", 0},
      {"1=/x", "1=/x: 1 is not a drive letter", 0},
      {"M=", "M=: no path", 0},
      {"N=" + tmp / "missing", "N=" + tmp / "missing" + ": no such folder", 'N'},
      {"O=" + tmp / "nowhere/x.img",
       "O=" + tmp / "nowhere/x.img" + ": no such folder for the image", 'O'},
      {"P=" + tmp / "LIB%2000000000d.IMG",
       "P=" + tmp / "LIB%2000000000d.IMG" +
           ": the number in an image name takes at most three digits of width",
       0},
      {"Q=" + tmp / "LIB%999d.IMG", "", 'Q'},
      {"Z=" + tmp / "lib", "", 'Z'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const DriveMap map = DriveMap::parse("Z=" + tmp / "lib;" + c.entry);
    if (c.reason.empty()) {
      EXPECT_TRUE(map.problems().empty());
    } else {
      EXPECT_EQ(map.problems(), std::vector<std::string>{c.reason});
    }
    EXPECT_EQ(map.find(c.letter) != nullptr, c.letter != 0);
    EXPECT_NE(map.find('Z'), nullptr);
  }
  const DriveMap twice = DriveMap::parse("A=" + tmp / "a.img;B=" + tmp / "a.img");
  EXPECT_EQ(twice.problems(),
            std::vector<std::string>{"B=" + tmp / "a.img" + ": the same image as A:"});
  EXPECT_NE(twice.find('B'), nullptr);
  EXPECT_EQ(numbered_image_path("x%0999d", 7).size(), 1000u);  // the widest number allowed
}

// Linux names are UTF-8, DOS names code page 437: ü is 0x81, Ä 0x8E, é 0x82, ä 0x84.
TEST(HostNames, Utf8NamesAreMatchedShownAndMadeAsCodePage437) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "l/müller");
  std::filesystem::create_directories(tmp / "l/édition");
  std::filesystem::create_directories(tmp /
                                      "l/\x8E"
                                      "RAW");           // not UTF-8: keeps its bytes
  std::filesystem::create_directories(tmp / "l/日本");  // no code page 437 form
  std::ofstream(tmp / "l/müller/ÄPFEL.ZIP") << "zip";
  Dos dos(DriveMap::parse("L=" + tmp / "l"));

  EXPECT_EQ(dos.to_host("L:\\m\x81ller\\\x8EPFEL.ZIP"), tmp / "l/müller/ÄPFEL.ZIP");
  EXPECT_TRUE(dos.file_exists("L:\\M\x81LLER\\\x84pfel.zip"));  // either case, as DOS matches
  EXPECT_TRUE(dos.file_exists("l:\\m\x81ller\\*.ZIP"));
  EXPECT_EQ(dos.directory("L:\\m\x81ller\\*.*").back().name, "\x8EPFEL.ZIP");
  EXPECT_EQ(dos.to_dos(tmp / "l/édition"),
            "L:\\\x82"
            "dition");
  EXPECT_EQ(dos.shown_path("L:\\\x82"
                           "DITION"),
            "L:\\\x82"
            "dition");

  EXPECT_EQ(dos.md("L:\\\x8EPFEL"), 0);  // made as UTF-8
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "l/ÄPFEL"));
  EXPECT_EQ(dos.write_file("L:\\\x8EPFEL\\S\x9ASS.TXT", "x"), 0);
  EXPECT_TRUE(std::filesystem::exists(tmp / "l/ÄPFEL/SÜSS.TXT"));

  // Names that do not map keep working with their own bytes.
  EXPECT_EQ(dos.to_host("L:\\\x8E"
                        "RAW"),
            tmp /
                "l/\x8E"
                "RAW");
  EXPECT_EQ(dos.to_host("L:\\日本"), tmp / "l/日本");
  EXPECT_EQ(dos.to_dos(tmp / "l/日本"), "L:\\日本");
}

}  // namespace
}  // namespace tarnix::host
