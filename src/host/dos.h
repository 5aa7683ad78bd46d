#pragma once
// The DOS view of the host: drive letters (see drive_map.h), the current drive and each drive's
// current directory, DOS paths resolved case-insensitively to host files, and the file
// operations the program uses, on folder drives and diskette drives alike. The process working
// directory is never changed: outside programs are started in the host folder of the current
// directory (current_host_directory), where DOS would start them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/diskette.h"
#include "host/dos_path.h"
#include "host/dos_status.h"
#include "host/dos_time.h"
#include "host/drive_map.h"
#include "host/own_files.h"
#include "host/printer.h"
#include "host/process_environment.h"
#include "platform/table/engine.h"

namespace tarnix::host {

struct DirEntry {
  std::string name;        // as DOS lists it: upper case ("README.TXT", "GAMES", ".", "..")
  std::string attributes;  // letters R H S V D A in that order, each when set ("D", "A", "RA")
  std::uint64_t size = 0;
  DosTime written;
};

// A DOS name resolved to a host file: the host path (existing components with their host
// spelling, new ones as the program spelled them) and the DOS path shown in messages.
struct ResolvedName {
  std::string host_path;
  std::string shown_path;
};

// Where a DOS name lies: its drive, the directory components from the root (resolved to
// their existing spelling where they exist) and the last component.
struct Location {
  char drive = 0;
  std::vector<std::string> directory;
  std::string name;  // "" for a directory path such as "A:\" or "\"
};

class Dos {
 public:
  // `args` are the program's arguments; args[0] should be the DOS path of the program file
  // (see set_program_path). The current directory starts as the DOS name of the folder
  // `environment` was started in; the printer comes from its TARNIX_PRINTER.
  explicit Dos(DriveMap drives = {}, std::vector<std::string> args = {},
               ProcessEnvironment environment = {});
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // --- drives and directories ---
  int curdrive() const;                 // 0 = A
  void setdrive(int drive);             // a drive that does not exist is ignored
  std::string curdrv() const;           // "C:"
  bool setdrv(std::string_view text);   // first character's letter; always true
  DosStatus cd(std::string_view path);  // path_not_found when no such directory
  DosStatus md(std::string_view path);
  DosStatus rd(std::string_view path);  // fails on a non-empty or current directory
  // Current directory of a drive (0 = current drive) without drive and leading backslash.
  std::string curdir(char drive = 0) const;
  // The argument list: 0 <= n < count gives it unchanged, otherwise "".
  std::string getargv(int n) const;
  void set_args(std::vector<std::string> args) { args_ = std::move(args); }
  // Sets argument 0 to the DOS path of a program file named `file_name` in `host_dir`.
  void set_program_path(std::string_view host_dir, std::string_view file_name);

  DriveKind drive_kind(char letter) const;
  bool drive_exists(char letter) const { return drive_kind(letter) != DriveKind::Missing; }
  const DriveMap& drive_map() const { return drives_; }
  // The variables, folders and start directory of the process this run belongs to.
  const ProcessEnvironment& environment() const { return environment_; }

  // --- names ---
  // Host path of a DOS name on a folder drive (relative names against the drive's current
  // directory). Existing components resolve case-insensitively (exact match first, then the
  // first match in directory order); missing ones keep the program's spelling. nullopt for a
  // missing drive, a diskette drive or a malformed path.
  std::optional<std::string> to_host(std::string_view dos_path) const;
  // The host folder of the current directory of the current drive: where outside programs
  // start. The folder the process was started in when that is a diskette drive or unreachable.
  std::string current_host_directory() const;
  // DOS path of a host path ("C:\home\ann\edition"), through the folder drive with the longest
  // matching root; "" when no drive holds it. A relative host path is taken from
  // current_host_directory.
  std::string to_dos(std::string_view host_path) const;
  // DOS name -> drive, directory and last component, against the current directories.
  std::optional<Location> locate(std::string_view dos_path) const;
  // The full DOS path of a name, as messages show it ("C:\ED\TARNIX.DBF").
  std::string shown_path(std::string_view dos_path) const;
  // The table engine's file lookup: adds `default_ext` when the name has no extension.
  ResolvedName resolve_file(std::string_view name, std::string_view default_ext) const;
  // The same as the table engine's resolver (install with table::Engine(dos.resolver())).
  // It refers to this Dos, which must outlive the engine.
  table::FileResolver resolver() const;

  // --- files ---
  bool file_exists(std::string_view name) const;  // files only; wildcards allowed
  bool directory_exists(std::string_view name) const;
  void erase(std::string_view name);  // silent when missing
  // Copies unchanged; `to` may be "PRN" (the printer). Throws RuntimeError: Open when the
  // source cannot be read or the target written (a full diskette leaves no partial file),
  // Print when the printer is not ready.
  void copy_file(std::string_view from, std::string_view to);
  std::string read_text(std::string_view name) const;  // "" when missing or unreadable
  std::optional<std::string> read_file(std::string_view name) const;
  // Writes or appends a whole file (disk_full leaves no partial file).
  DosStatus write_file(std::string_view name, std::string_view bytes, bool append = false);
  // Creates an empty file, replacing one of that name.
  DosStatus create_file(std::string_view name);
  DosStatus rename(std::string_view from, std::string_view new_name);
  DosStatus set_time(std::string_view name, const DosTime& when);
  // Entries matching `mask` (a path with a wildcard last component, or a directory) in
  // directory order; "." and ".." first in a subdirectory. Empty for a missing directory.
  std::vector<DirEntry> directory(std::string_view mask) const;
  // Free bytes of a drive (0 = current); 0 for a missing or unreadable drive.
  std::uint64_t free_space(char letter = 0) const;
  std::optional<std::string> volume_label(char letter) const;
  std::uint32_t volume_serial(char letter) const;

  // --- diskettes ---
  // The diskette-ready test of a drive letter: diskette drives 0 / 3 (read-only image) / 128
  // (no image); folder drives 0 / 3 (folder read-only) / 128 (folder missing); missing 128.
  int diskette_ready(char letter) const;
  // Moves a numbered diskette drive to its next image ("insert a new disk"). False for other
  // drives. The new image need not exist yet: FORMAT creates it.
  bool change_diskette(char letter);
  int diskette_number(char letter) const;  // 1 for the first image; 0 for other drives
  std::optional<DisketteFormat> diskette_format(char letter) const;  // the drive's format
  void set_diskette_format(char letter, DisketteFormat format);
  // The image file now in a diskette drive; nullopt for other drives.
  std::optional<Diskette> diskette(char letter) const;
  // Formats the diskette in a drive (folder drives: access_denied).
  DosStatus format_diskette(char letter, std::optional<DisketteFormat> format,
                            std::string_view label);

  Printer& printer() { return printer_; }
  void set_printer(Printer printer) { printer_ = std::move(printer); }
  // Keeps the program's index and settings files of the program directory elsewhere (an
  // edition the user cannot write); set before the first file operation.
  void keep_own_files_in(OwnFilesPlace place) { own_files_ = std::move(place); }
  const OwnFilesPlace& own_files() const { return own_files_; }

  class Volume;  // one drive's file system (folder or diskette); internal

 private:
  Volume* volume(char letter) const;

  DriveMap drives_;
  std::vector<std::string> args_;
  ProcessEnvironment environment_;
  char current_ = 'C';
  std::map<char, std::vector<std::string>> cwd_;  // per drive, components from the root
  std::map<char, int> image_number_;
  std::map<char, DisketteFormat> formats_;
  mutable std::map<char, std::unique_ptr<Volume>> volumes_;
  Printer printer_;
  OwnFilesPlace own_files_;
};

}  // namespace tarnix::host
