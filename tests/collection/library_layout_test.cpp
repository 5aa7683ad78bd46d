// The names and numbers a collection's products are given: CATNAME, the TYPE codes and the
// library disks.
#include <gtest/gtest.h>

#include "collection/disk_packing.h"
#include "collection/library_names.h"
#include "collection/type_codes.h"
#include "host/command_line.h"

namespace tarnix::collection {
namespace {

TEST(LibraryNames, OwnNamesFirstThenUniquePlainOnes) {
  const std::vector<std::string> stems = {"longname1",   "LONGNAME", "longname2", "con", "my game",
                                          "caf\xC3\xA9", "---",      "ab",        "AB"};
  const std::vector<std::string> names = library_names(stems);
  // Results stand in the order of the stems. LONGNAME already fits, so it keeps its name although
  // longname1, which shortens to the same, comes first. The others give up a letter for a number
  // and stay at eight: LONGNAM2, LONGNAM3. CON is a DOS device and gets a number too. Blanks and
  // the accented letter drop out, a stem with nothing left becomes ARCHIVE, and the second AB
  // becomes AB2.
  EXPECT_EQ(names, (std::vector<std::string>{"LONGNAM2", "LONGNAME", "LONGNAM3", "CON2", "MYGAME",
                                             "CAF", "ARCHIVE", "AB", "AB2"}));
  for (const std::string& name : names) EXPECT_TRUE(host::is_plain_dos_name(name)) << name;
}

TEST(TypeCodes, FoldersGiveCodesOfWhichNoneBeginsAnother) {
  const TypeCodes codes = type_codes({{"GAMES/ARCADE", "ARCADE"},
                                      {"DEMOS/ARCADE", "ARCADE"},
                                      {"ARC", "ARC"},
                                      {"ADVENTURES-OLD", "ADVENTURES-OLD"},
                                      {"", ""}},
                                     "MISC");
  EXPECT_EQ(codes.code_of.at("GAMES/ARCADE"), "ARCADE");
  EXPECT_EQ(codes.code_of.at("DEMOS/ARCADE"), "ARCADE");  // one name, one type
  EXPECT_EQ(codes.code_of.at("ADVENTURES-OLD"), "ADVENTURES");
  EXPECT_EQ(codes.code_of.at(""), "MISC");
  const std::string arc = codes.code_of.at("ARC");
  // ARC would begin ARCADE, so it must get another code.
  EXPECT_NE(arc, "ARC");
  for (const auto& [code, definition] : codes.rows)
    for (const auto& [other, ignored] : codes.rows)
      EXPECT_TRUE(code == other || !other.starts_with(code)) << code << " begins " << other;
  // Five folders make four types, because the two ARCADE folders share one.
  EXPECT_EQ(codes.rows.size(), 4u);
}

TEST(TypeCodes, PastTheMostTypesFoldersTakeTheDefault) {
  // The 1200 names all have seven characters and differ, so neither merging nor a shared beginning
  // lowers the count; the limit on types alone does.
  std::map<std::string, std::string> folders;
  for (int i = 0; i < 1200; ++i)
    folders["F" + std::to_string(i)] = "T" + std::to_string(100000 + i);
  const TypeCodes codes = type_codes(folders, "MISC");
  EXPECT_LE(codes.rows.size(), kMostTypes);
  EXPECT_EQ(codes.code_of.size(), 1201u);  // and the default
}

TEST(DiskPacker, FillsDisksAsTheCopierCountsThem) {
  DiskPacker packer;
  // 200000 and 162496 make 362496 bytes, which fills the first disk to the last byte; one byte
  // more opens the second.
  EXPECT_EQ(packer.place(200000), 1);
  EXPECT_EQ(packer.place(162496), 1);  // exactly full
  EXPECT_EQ(packer.place(1), 2);
  EXPECT_EQ(packer.place(500000), 3);  // too large for any disk: one of its own
  // The small file goes to a new disk, neither beside the oversized one nor back to disk 2, which
  // still has room.
  EXPECT_EQ(packer.place(10), 4);
  DiskPacker full;
  for (int disk = 1; disk <= kLastDisk; ++disk) ASSERT_EQ(full.place(kDiskBytes), disk);
  // With the last disk full, 0 says there is no place left; real disks count from 1.
  EXPECT_EQ(full.place(10), 0);
}

}  // namespace
}  // namespace tarnix::collection
