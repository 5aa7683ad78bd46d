#pragma once
// The copier form's values that the form itself cannot check, and the message that refuses
// them: a drive list of one to four distinct, existing drive letters, none of which would
// destroy a source or the system (the host's root, a folder holding the program or the
// library, the library's own drive), none that can never take the chosen diskettes (a folder
// drive when every diskette is formatted, an image of another format, images whose folder is
// missing), no two on the same image set or folder, which would overwrite each other's
// diskettes; a whole number of library disks per diskette and a start disk from 1 to 999, and
// a marking date.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix::maintenance {

enum class DriveKind { missing, folder, diskette };

// What writing diskettes in a drive would destroy.
enum class Danger {
  none,
  system_root,    // its place is the host's root directory
  own_files,      // its place is or holds the program directory or the library folder
  library_drive,  // the library lies on it (the library's drive, or the same image)
};

struct DriveFacts {
  DriveKind kind = DriveKind::missing;
  Danger danger = Danger::none;
  std::string medium;          // image file, image set or folder behind it ("" unknown)
  bool place_missing = false;  // the folder, or the folder of its images, does not exist
  bool other_file = false;     // its image path names a file that is no diskette image
  bool read_only = false;      // its image exists and cannot be written
  // A fixed image (not a numbered set) whose format is not the chosen one: its format's
  // name ("1.44M") and the chosen one's ("360K"); empty when it fits.
  std::string image_format;
  std::string chosen_format;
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
