#pragma once
// The copier's one form: marking date, drive list, formatting, library disks per diskette,
// start disk and index rebuilding. Esc ends the form and the values shown are used; values
// the copier cannot work with are refused with a message under the form and read again, and
// Esc then leaves the copier.
#include <optional>
#include <string>

#include "host/diskette_format.h"
#include "maintenance/copier_choices.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

struct CopierSettings {
  std::string markdate;  // MM-DD-YY
  std::string drives;    // trimmed, one to four distinct letters
  bool format = true;
  int disks_per_diskette = 1;
  int start_no = 1;
  bool reindex = true;
};

// Expects the caller to have opened a memory-variable level for the form's variables.
// nullopt when the user left with Esc after a value was refused.
std::optional<CopierSettings> read_copier_form(
    startup::ProgramRun& run, int default_disks_per_diskette,
    host::DisketteFormat chosen = host::DisketteFormat::HD1440);

}  // namespace tarnix::maintenance
