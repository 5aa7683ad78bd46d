/*
 * Turns the copier form's values and what a probe reports about each drive into one refusal
 * message, or nullopt when nothing stands against them. Each helper answers the same way, so the
 * first objection ends the run and is what the user reads. The drive list is checked as text
 * first, then each drive by itself, then the drives against each other, so the probe is called
 * only with distinct letters from A to Z.
 */
#include "maintenance/copier_choices.h"

#include <cmath>

namespace tarnix::maintenance {

namespace {

// NaN fails both comparisons and is refused; 2.5 is refused because its floor is 2.
bool whole_in_range(double value) {
  return value >= 1 && value <= 999 && std::floor(value) == value;
}

std::optional<std::string> refuse_drive_letters(std::string_view drives) {
  if (drives.empty()) return "Enter at least one drive letter.";
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const char letter = drives[i];
    if (letter < 'A' || letter > 'Z') return "Use drive letters only, without commas or blanks.";
    // find gives the first position of the letter, so a repeat shows as an earlier index: in "ABA"
    // the last A is at 2 but is found at 0.
    if (drives.find(letter) != i) return std::string("Name drive ") + letter + ": only once.";
  }
  return std::nullopt;
}

std::optional<std::string> refuse_danger(const std::string& drive, Danger danger) {
  switch (danger) {
    case Danger::none:
      return std::nullopt;
    case Danger::system_root:
      return "Drive " + drive + " is the system's root folder; use another drive.";
    case Danger::own_files:
      return "Drive " + drive + " holds the program or the library files; use another drive.";
    case Danger::library_drive:
      return "Drive " + drive + " holds the library; use another drive.";
  }
  return std::nullopt;
}

// The danger is tested before the missing folder or the image's state, so a drive with several
// faults is refused for what writing to it would destroy.
std::optional<std::string> refuse_drive(char letter, bool format, const DriveFacts& facts) {
  const std::string drive = std::string(1, letter) + ":";
  if (facts.kind == DriveKind::missing) return "Drive " + drive + " does not exist.";
  if (auto refusal = refuse_danger(drive, facts.danger)) return refusal;
  if (facts.place_missing && facts.kind == DriveKind::folder)
    return "The folder of drive " + drive + " does not exist; use another drive.";
  if (facts.place_missing)
    return "The folder of drive " + drive + "'s images does not exist; use another drive.";
  if (facts.other_file) return "Drive " + drive + " holds no diskette image; use another drive.";
  // Neither formatting nor emptying can write it: every diskette request would come again.
  if (facts.read_only) return "Drive " + drive + " holds a read-only image; use another drive.";
  if (facts.kind == DriveKind::folder && format)
    return "Drive " + drive + " is a folder and cannot be formatted; answer N to formatting.";
  if (!facts.image_format.empty())
    return "Drive " + drive + " holds a " + facts.image_format + " image, not " +
           facts.chosen_format + "; use another drive.";
  return std::nullopt;
}

// Compares each pair once, "ABC" as A-B, A-C, B-C. An empty medium means unknown and matches
// nothing, so two unknown drives are not taken for the same one.
std::optional<std::string> refuse_shared_media(std::string_view drives, const DriveProbe& probe) {
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string medium = probe(drives[i]).medium;
    for (std::size_t j = i + 1; j < drives.size() && !medium.empty(); ++j) {
      if (probe(drives[j]).medium == medium)
        return std::string("Drives ") + drives[i] + ": and " + drives[j] +
               ": use the same diskettes; name only one.";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refuse_choices(const CopierChoices& choices, const DriveProbe& probe) {
  if (!choices.has_date) return "Enter the date to mark directories.";
  if (auto refusal = refuse_drive_letters(choices.drives)) return refusal;
  for (const char letter : choices.drives) {
    if (auto refusal = refuse_drive(letter, choices.format, probe(letter))) return refusal;
  }
  if (auto refusal = refuse_shared_media(choices.drives, probe)) return refusal;
  if (!whole_in_range(choices.disks_per_diskette))
    return "Place from 1 to 999 \"disks\" on each physical disk.";
  if (!whole_in_range(choices.start_no)) return "Start at a disk number from 1 to 999.";
  return std::nullopt;
}

}  // namespace tarnix::maintenance
