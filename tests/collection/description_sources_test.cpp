// Descriptions from outside: the text they become, the listings of a folder, and the title
// and vendor a careful reader takes from them.
#include <gtest/gtest.h>

#include <string>

#include "collection/description_text.h"
#include "collection/field_guess.h"
#include "collection/folder_descriptions.h"

namespace tarnix::collection {
namespace {

TEST(DescriptionText, BecomesCleanCodePage437Lines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // The same accented letter arrives as UTF-8 C3 A9 and as code page 437 byte 82, and both must
  // end as 82. Text that does not decode as UTF-8 is therefore taken as it stands. Lines end in CR
  // LF whatever they came with, blank lines at the edges go, and a tab after one letter becomes
  // seven blanks, up to column 8. Text with nothing left gives an empty string, not a lone line
  // end.
  const Case cases[] = {
      {"LF lines, trailing blanks and blank edges", "\n\nTitle  \nsecond\n\n\n",
       "Title\r\nsecond\r\n"},
      {"UTF-8 beyond ASCII turns into code page 437", "Caf\xC3\xA9 \xE2\x95\x90",
       "Caf\x82 \xCD\r\n"},
      {"bytes that are not UTF-8 stay code page 437", "Caf\x82 \xCD", "Caf\x82 \xCD\r\n"},
      {"escape sequences and control bytes go", "\x1B[1;33mGold\x1B[0m\x07!\x01", "Gold!\r\n"},
      {"the end-of-file mark ends the text",
       "One\r\n\x1A"
       "SAUCE00 junk",
       "One\r\n"},
      {"tabs become blanks to the next stop", "a\tb", "a       b\r\n"},
      {"nothing but controls is no text", "\x1B[2J\r\n\x1A", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(description_text(c.bytes), c.text) << c.what;
}

TEST(DescriptionText, IsCutAtALineEndWithinTheLimit) {
  std::string bytes;
  // A line takes 16 bytes once it ends in CR LF, so at most six whole lines, 96 bytes, fit into
  // 100.
  for (int i = 0; i < 1000; ++i) bytes += "a line of text\n";
  const std::string text = description_text(bytes, 100);
  EXPECT_LE(text.size(), 100u);
  EXPECT_TRUE(text.ends_with("text\r\n"));
  // One line longer than the limit is cut where the limit falls.
  EXPECT_EQ(description_text(std::string(5000, 'x'), 50).size(), 50u);
}

TEST(FilesBbs, TakesNamesColumnsAndContinuationLines) {
  const std::string listing =
      "Files of the utility area\r\n"  // a heading line reads as a name: harmless
      "DISKUTIL.ZIP  12345  01-02-93  Disk usage lister\r\n"
      "               | shows folders by size\r\n"
      "+ and by date\r\n"
      "tetris.zip 10:42p 1993-12-31 [3] Falling blocks\r\n"
      "\"Long Name.zip\" A file with blanks\r\n"
      "EMPTY.ZIP\r\n"
      "  orphan continuation after an empty entry\r\n";
  const FolderDescriptions found = parse_files_bbs(listing);
  // Size and date are dropped from the entry line. Both continuation marks, the bar and the plus,
  // are removed and their lines joined with CR LF, without one at the end.
  EXPECT_EQ(found.at("DISKUTIL.ZIP"), "Disk usage lister\r\nshows folders by size\r\nand by date");
  // Names are looked up in upper case whatever the listing used. The time, the other date form and
  // the bracketed count are columns too, not description.
  EXPECT_EQ(found.at("TETRIS.ZIP"), "Falling blocks");
  EXPECT_EQ(found.at("LONG NAME.ZIP"), "A file with blanks");
  // An indented line belongs to the entry before it, even one without a description of its own.
  // The value is compared after `description_text`, so blank edges in the raw entry do not matter.
  EXPECT_EQ(description_text(found.at("EMPTY.ZIP")),
            "orphan continuation after an empty entry\r\n");
}

TEST(DescriptIon, TakesOneLineAFileAndDropsOtherProgramsData) {
  const FolderDescriptions found = parse_descript_ion(
      "famapi.lib Family API Library\r\n"
      "\"my game.zip\" Quoted name\r\n"
      "tool.zip Described\x04\xC2more data\r\n"
      "bare.zip\r\n");
  EXPECT_EQ(found.at("FAMAPI.LIB"), "Family API Library");
  EXPECT_EQ(found.at("MY GAME.ZIP"), "Quoted name");
  EXPECT_EQ(found.at("TOOL.ZIP"), "Described");
  // A file listed without a description still has an entry, an empty one; `at` would throw if it
  // were missing.
  EXPECT_EQ(found.at("BARE.ZIP"), "");
}

TEST(FieldGuess, ReadsTitleAndVendorAsACarefulReaderWould) {
  struct Case {
    const char* description;
    const char* name;
    const char* vendor;
  };
  const Case cases[] = {
      {"Star Blaster v2.1 - fast arcade action\r\nby Nebula Soft", "Star Blaster", "Nebula Soft"},
      {"\xC9\xCD\xCD\xCD\xBB\r\n\xBA ** \xBA\r\n*** UNP V4.12 ***\r\n-------", "UNP", ""},
      {"C O N S P I R A C Y presents\r\nThe Official Source Release", "The Official Source Release",
       "CONSPIRACY"},
      {"This is the Disk Mender 2.0\r\nfor your drives. Written by Ann\r\nByte (Member of X)",
       "Disk Mender", "Ann Byte"},
      {"DELTREE.COM 1.02 deletes a tree\r\nWritten by Charles Dye, 1997", "DELTREE.COM",
       "Charles Dye"},
      {"SUPPL library\r\nCopyright (C) 1995-98 Steffen Kaiser", "SUPPL library", "Steffen Kaiser"},
      {"Falling Old Ladies (c) HorseSoft", "Falling Old Ladies", "HorseSoft"},
      {"Colorful Boxes in 12 steps", "Colorful Boxes in 12 steps", ""},
      {"/// SSAVCALL - KOSS Production 1998 ///", "SSAVCALL", "KOSS Production"},
      {"offline packets used by BBS systems\r\nInspired by the story of the same name by",
       "offline packets used", ""},
      {"=-=-=-=-=-=-=-=\r\n|||||||||\r\n", "", ""},
      {"A title far too long for the field of thirty characters", "A title far too long for the",
       ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guess_name(c.description).value, c.name) << c.description;
    EXPECT_EQ(guess_vendor(c.description).value, c.vendor) << c.description;
  }
  // `from` holds the whole line the value was taken from, version included; the ruler above it is
  // skipped.
  EXPECT_EQ(guess_name("~~~~\r\nStar Blaster v2").from, "Star Blaster v2");
}

}  // namespace
}  // namespace tarnix::collection
