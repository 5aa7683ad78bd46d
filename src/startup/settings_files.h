#pragma once
// The two settings files of the program directory: DEFAULTS.MEM (DEFLIBLOC, and DEFZIPDRIV /
// DEFZIPDIR once the disk-copy screen was used) and ZIPSOURC.MEM (ZIPSOURCE).
#include <string>
#include <string_view>

#include "platform/table/atomic_file.h"
#include "program/program_run.h"

namespace tarnix::startup {

// The variables each settings file carries. A file that holds others (the program's own
// EXEDIR, DATABASE, colours) came from elsewhere: restoring passes them over, so a settings
// file can never move the program directory or the table the program works on.
inline constexpr std::string_view defaults_variables = "DEF*";
inline constexpr std::string_view zip_source_variables = "ZIPSOURCE";

// Restores DEFAULTS.MEM when it exists; otherwise sets DEFLIBLOC to "A" and saves it alone.
void restore_or_create_defaults(ProgramRun& run);

// Saves every variable whose name begins with DEF to DEFAULTS.MEM (used by the installer).
void save_defaults(ProgramRun& run);

// DEFAULTS.MEM as save_defaults() would write it now, written at once under a temporary name
// beside it (a settings file that cannot be written raises its run-time error here, before
// anything else is done) and put in place by commit(); without commit nothing is saved.
class PendingDefaults {
 public:
  explicit PendingDefaults(ProgramRun& run);
  void commit() { file_.commit(); }

 private:
  table::AtomicFile file_;
};

// ZIPSOURCE as the disk-copy screen edits it: restored from ZIPSOURC.MEM when it exists, else
// "Z:\" + DATABASE in upper case; padded or cut to 20 characters.
std::string load_zip_source(ProgramRun& run);

// Saves ZIPSOURCE (trailing blanks off, leading ones kept; upper case) alone to ZIPSOURC.MEM
// and sets DEFZIPDRIV (its first two characters) and DEFZIPDIR (the rest).
void save_zip_source(ProgramRun& run, const std::string& typed);

}  // namespace tarnix::startup
