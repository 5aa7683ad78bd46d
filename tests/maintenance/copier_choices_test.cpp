/*
 * Runs a table of answers through refuse_choices and compares the text it returns with the
 * expected refusal. What the check learns about a drive comes from the function passed to it, here
 * test_drives, so no real drive or folder is needed. Answers are judged on their own values and on
 * the facts of the drives they name, including whether two drives share one medium.
 */
#include "maintenance/copier_choices.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix::maintenance {
namespace {

// Fields not set here, such as place_missing and the two formats, keep the defaults of DriveFacts;
// the drives that need them set them afterwards.
DriveFacts facts(DriveKind kind, std::string medium, Danger danger = Danger::none) {
  DriveFacts out;
  out.kind = kind;
  out.medium = std::move(medium);
  out.danger = danger;
  return out;
}

// A: and B: are diskette drives, C: the host's root, D: a spare folder, E: the same folder as
// D:, G: the same image set as A:, H: a folder above the program's, L: the library's own
// image, M: a folder that is gone, N: images whose folder is gone, W: a 1.44M image; others
// are missing.
DriveFacts test_drives(char letter) {
  switch (letter) {
    case 'A':
    case 'G':
      // A: and G: give this same medium, and naming both must be refused as the same diskettes.
      return facts(DriveKind::diskette, "/out/LIB%02d.IMG");
    case 'B':
      return facts(DriveKind::diskette, "/out/B.IMG");
    case 'C':
      return facts(DriveKind::folder, "/", Danger::system_root);
    case 'D':
    case 'E':
      return facts(DriveKind::folder, "/srv/out");
    case 'H':
      return facts(DriveKind::folder, "/home/ann", Danger::own_files);
    case 'L':
      return facts(DriveKind::diskette, "/lib.img", Danger::library_drive);
    case 'M': {
      auto gone = facts(DriveKind::folder, "/gone");
      gone.place_missing = true;
      return gone;
    }
    case 'N': {
      auto gone = facts(DriveKind::diskette, "/gone/%d.img");
      gone.place_missing = true;
      return gone;
    }
    case 'W': {
      auto wide = facts(DriveKind::diskette, "/w.img");
      // The image's format and the chosen one disagree, which is the refusal expected for W: when
      // formatting is answered N.
      wide.image_format = "1.44M";
      wide.chosen_format = "360K";
      return wide;
    }
    default:
      return facts(DriveKind::missing, "");
  }
}

struct Case {
  std::string drives;
  bool format;
  // A double, so that the table can hold answers such as 1.5, which must be refused and not
  // rounded.
  double per_diskette;
  double start;
  bool has_date;
  std::string refusal;  // "" when accepted
};

TEST(CopierChoices, RefusesWhatTheCopierCannotWorkWith) {
  // Range ends are tried from both sides: 1 per diskette passes and 0 does not, a start of 999
  // passes and 1000 does not. D passes without formatting and is refused with it. In AQ the bad
  // letter comes second, so the check must go past the first drive.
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
      {"C", false, 4, 1, true, "Drive C: is the system's root folder; use another drive."},
      {"AH", false, 4, 1, true,
       "Drive H: holds the program or the library files; use another drive."},
      {"AL", true, 4, 1, true, "Drive L: holds the library; use another drive."},
      {"M", false, 4, 1, true, "The folder of drive M: does not exist; use another drive."},
      {"N", true, 4, 1, true, "The folder of drive N:'s images does not exist; use another drive."},
      {"W", false, 4, 1, true, "Drive W: holds a 1.44M image, not 360K; use another drive."},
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
    // No refusal becomes an empty string, so accepted and refused rows share one comparison.
    EXPECT_EQ(refusal.value_or(""), c.refusal) << "drives \"" << c.drives << "\"";
  }
}

}  // namespace
}  // namespace tarnix::maintenance
