#pragma once
// One diskette: the image file (or floppy block device) in a diskette drive. Loads the FAT12
// image, writes it back, formats it, and answers the diskette-ready test.
#include <string>

#include "host/diskette_format.h"
#include "host/fat12_image.h"
#include "platform/runtime_error.h"

namespace tarnix::host {

// A diskette drive whose image cannot be read: no image in it, or a damaged one (a FAT or
// directory chain that loops, leaves the diskette or is shared). The DOS view throws it from
// its reads, and from changes that find the image damaged; for the run-time handlers it is
// an open error of the DOS path (21 not ready, 31 general failure), and the command
// interpreter shows DOS's message for it.
struct DisketteError : RuntimeError {
  DisketteError(char drive_, int code_, std::string shown_path);
  std::string dos_message() const;  // "General failure reading drive A"

  char drive;
  int code;  // dos_error::not_ready or dos_error::general_failure
};

// DOS's message for a drive that failed: "Not ready reading drive A", "General failure
// writing drive B".
std::string diskette_failure(int code, char drive, bool writing);

namespace diskette_status {
constexpr int ready = 0;            // first sector read and written back
constexpr int write_protected = 3;  // read worked, write refused
constexpr int not_ready = 128;      // no image or device: no diskette in the drive
}  // namespace diskette_status

class Diskette {
 public:
  explicit Diskette(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool present() const;
  // No write permission bit, or the file system refuses writing (root ignores permissions,
  // so the bits are looked at first).
  bool read_only() const;
  // Reads the first sector and writes it back unchanged: 0, 3 or 128.
  int ready() const;

  // Throws Fat12Error: missing ("not ready"), unreadable or damaged image.
  Fat12Image load() const;
  // Writes the changed image back in place. Throws Fat12Error when it cannot be written.
  void save(const Fat12Image& image) const;
  // Writes a fresh image of `format` (creating the file when it is missing). Refuses, with
  // Fat12Error, a file that holds something else (holds_other_file).
  void format(DisketteFormat format, std::string_view label = {}) const;
  // True when the path names something that is no diskette and must not be formatted over: a
  // file whose size is none of the three formats' (an empty file is a blank diskette), or
  // neither a regular file nor a block device (a FIFO, a character device).
  bool holds_other_file() const;
  // The format of the image there now, when its size is one of the three.
  std::optional<DisketteFormat> current_format() const;

 private:
  std::string path_;
};

}  // namespace tarnix::host
