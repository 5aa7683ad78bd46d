#pragma once
// The copier form's values that the form itself cannot check, and the message that refuses
// them: a drive list of one to four distinct, existing drive letters (no folder drive when
// every diskette is formatted, none whose files are the program's or the library's, no two on
// the same image set or folder, which would overwrite each other's diskettes), a whole
// number of library disks per diskette and a start disk from 1 to 999, and a marking date.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix::maintenance {

enum class DriveKind { missing, folder, diskette };

struct DriveFacts {
  DriveKind kind = DriveKind::missing;
  bool holds_own_files = false;  // emptying it would delete the program's or the library's files
  std::string medium;            // image file, image set or folder behind it ("" unknown)
};

struct CopierChoices {
  std::string drives;  // trimmed drive list as typed
  bool format = true;
  double disks_per_diskette = 1;
  double start_no = 1;
  bool has_date = true;
};

using DriveProbe = std::function<DriveFacts(char letter)>;

// The message refusing the first unusable value, or nullopt when all can be used.
std::optional<std::string> refuse_choices(const CopierChoices& choices, const DriveProbe& probe);

}  // namespace tarnix::maintenance
