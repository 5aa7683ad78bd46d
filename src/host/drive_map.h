#pragma once
// The drive letters of the DOS view. C: is the host's root directory unless mapped otherwise;
// TARNIX_DRIVES adds letters as "LETTER=PATH" pairs separated by ";", for example
// "A=/home/ann/floppy.img;Z=/srv/library". A path that is a directory makes a folder drive;
// anything else (an image file, a block device, a file yet to be formatted) a diskette drive.
// A diskette path may hold one printf-style number ("%02d") to name a numbered set of images,
// one per diskette, and may end in ",360", ",1200" or ",1440" to give the drive's format in KB
// (default 1440), which FORMAT uses for an image that does not exist yet.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/diskette_format.h"
#include "host/process_environment.h"

namespace tarnix::host {

enum class DriveKind { Missing, Folder, Diskette };

struct DriveMapping {
  char letter = 0;  // upper case
  DriveKind kind = DriveKind::Missing;
  std::string path;       // folder or image path; for a numbered set, the pattern
  bool numbered = false;  // path holds one "%d"-style number
  DisketteFormat format = DisketteFormat::HD1440;
};

class DriveMap {
 public:
  // C: = "/" only.
  DriveMap();
  // C: = "/" then the pairs of `spec` (later pairs win). problems() names each pair that cannot
  // be used as it stands, with the reason ("1=/x: 1 is not a drive letter"): malformed pairs
  // and a number in an image name wider than three digits are skipped; a missing folder (or a
  // missing folder for an image) and an image already mapped to another letter are mapped and
  // named (the copier refuses the library's image under either letter).
  static DriveMap parse(std::string_view spec);
  // From the TARNIX_DRIVES variable of `env`.
  static DriveMap from_environment(const ProcessEnvironment& env);

  void set(DriveMapping mapping);
  void remove(char letter);
  const DriveMapping* find(char letter) const;
  const std::vector<DriveMapping>& drives() const { return drives_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void add_pair(std::string_view pair);

  std::vector<DriveMapping> drives_;
  std::vector<std::string> problems_;
};

// The image path of diskette `number` of a numbered set ("/out/LIB%02d.IMG", 3 -> LIB03.IMG).
// The number's width is at most 999 whatever the pattern says.
std::string numbered_image_path(std::string_view pattern, int number);

}  // namespace tarnix::host
