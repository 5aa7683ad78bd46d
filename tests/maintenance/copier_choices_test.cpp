#include "maintenance/copier_choices.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix::maintenance {
namespace {

// A: and B: are diskette drives, C: the program's folder, D: a spare folder, E: the same folder
// as D:, G: the same image set as A:; others are missing.
DriveFacts test_drives(char letter) {
  switch (letter) {
    case 'A':
    case 'G':
      return {DriveKind::diskette, false, "/out/LIB%02d.IMG"};
    case 'B':
      return {DriveKind::diskette, false, "/out/B.IMG"};
    case 'C':
      return {DriveKind::folder, true, "/home/ann/ed"};
    case 'D':
    case 'E':
      return {DriveKind::folder, false, "/srv/out"};
    default:
      return {DriveKind::missing, false, ""};
  }
}

struct Case {
  std::string drives;
  bool format;
  double per_diskette;
  double start;
  bool has_date;
  std::string refusal;  // "" when accepted
};

TEST(CopierChoices, RefusesWhatTheCopierCannotWorkWith) {
  const Case cases[] = {
      {"A", true, 4, 1, true, ""},
      {"AB", true, 1, 999, true, ""},
      {"D", false, 3, 5, true, ""},
      {"", true, 4, 1, true, "Enter at least one drive letter."},
      {"A,B", true, 4, 1, true, "Use drive letters only, without commas or blanks."},
      {"A B", true, 4, 1, true, "Use drive letters only, without commas or blanks."},
      {"1", true, 4, 1, true, "Use drive letters only, without commas or blanks."},
      {"ABA", true, 4, 1, true, "Name drive A: only once."},
      {"AQ", true, 4, 1, true, "Drive Q: does not exist."},
      {"AD", true, 4, 1, true,
       "Drive D: is a folder and cannot be formatted; answer N to formatting."},
      {"C", false, 4, 1, true,
       "Drive C: holds the program or the library files; use another drive."},
      {"AG", true, 4, 1, true, "Drives A: and G: use the same diskettes; name only one."},
      {"BDE", false, 4, 1, true, "Drives D: and E: use the same diskettes; name only one."},
      {"A", true, 0, 1, true, "Place from 1 to 999 \"disks\" on each physical disk."},
      {"A", true, -2, 1, true, "Place from 1 to 999 \"disks\" on each physical disk."},
      {"A", true, 1.5, 1, true, "Place from 1 to 999 \"disks\" on each physical disk."},
      {"A", true, 4, 1000, true, "Start at a disk number from 1 to 999."},
      {"A", true, 4, 2.5, true, "Start at a disk number from 1 to 999."},
      {"A", true, 4, 1, false, "Enter the date to mark directories."},
  };
  for (const Case& c : cases) {
    const CopierChoices choices{c.drives, c.format, c.per_diskette, c.start, c.has_date};
    const auto refusal = refuse_choices(choices, test_drives);
    EXPECT_EQ(refusal.value_or(""), c.refusal) << "drives \"" << c.drives << "\"";
  }
}

}  // namespace
}  // namespace tarnix::maintenance
