#include "maintenance/library_copier.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/command_interpreter.h"
#include "host/command_line.h"
#include "host/dos.h"
#include "maintenance/copier_form.h"
#include "maintenance/copier_formats.h"
#include "maintenance/copier_media.h"
#include "maintenance/diskette_preparation.h"
#include "platform/runtime_error.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/menu_input.h"
#include "program/program_run.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "services/text_viewer.h"
#include "startup/answer_file.h"
#include "startup/own_variables.h"
#include "startup/standard_indexes.h"

namespace tarnix::maintenance {

namespace {

constexpr char no_answers[] = "\r\n\r\nn\r\n";  // FORMAT: two empty answers, then "n"
constexpr char yes_answer[] = "y\r\n";          // DEL *.*: "y"
constexpr char listing_file[] = "diskdir.txt";

// A disk number as the DISKNAME key holds it: three characters, right-aligned.
std::string disk_key(int disk) {
  char text[8];
  std::snprintf(text, sizeof text, "%3d", disk);
  return text;
}

// A marker file's number: three digits, zero-padded.
std::string marker_digits(int disk) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", disk);
  return text;
}

// Library folder + file; a folder already ending in a backslash gets no second one.
std::string library_path(std::string_view folder, std::string_view file) {
  std::string path(folder);
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + std::string(file);
}

class LibraryCopier {
 public:
  LibraryCopier(startup::ProgramRun& run, const CopierFormat& format, CopierSettings settings)
      : run_(run),
        format_(format),
        settings_(std::move(settings)),
        changer_(run.dos, diskette_format_of(format.code)),
        drive_(settings_.drives[0]) {}

  void open_index();
  void copy_all();
  void end_steps();

 private:
  table::Engine& engine() { return run_.engine; }
  screen::Screen& screen() { return run_.screen; }
  int current_disk() { return static_cast<int>(engine().field("DISKNUM").as_number()); }
  std::string drive_text() const { return std::string(1, drive_) + ":"; }
  void command(const std::string& line) { run_.runner.run(line); }

  bool belongs_to_diskette_in_hand();
  bool copy_current_product();
  bool report_not_copied(const std::string& file);
  bool start_new_diskette();
  bool ask_for_diskettes();
  bool refuse_formatting();
  void write_marker(int disk);
  void append_to_listing(const std::string& line);
  void append_listing_heading();
  void finish_diskette();

  startup::ProgramRun& run_;
  CopierFormat format_;
  CopierSettings settings_;
  DisketteChanger changer_;
  char drive_;
  bool first_disk_ = true;
  int old_disk_ = 1;
  int hi_disk_ = 1;
  bool quit_ = false;
};

void LibraryCopier::open_index() {
  engine().select(1);
  // A DISKNAME index that no longer matches the table is rebuilt as if asked to.
  if (settings_.reindex || startup::index_needs_rebuild(run_, "DISKNAME")) {
    screen().qout("");
    screen().qout("Indexing by disk number and file name, wait...");
    screen().refresh();  // in view while the index is built
    services::attempt(run_, [&] { engine().index_on("str(disknum,3,0)+catname", "DISKNAME"); });
  }
  services::attempt(run_, [&] { engine().set_index("DISKNAME"); });
  engine().go_top();
  startup::write_command_answers(run_, "N.$$$", no_answers);
  startup::write_command_answers(run_, "Y.$$$", yes_answer);
  screen().clear();
  engine().set_softseek(false);
  engine().seek(table::Value::text(disk_key(settings_.start_no)));
  hi_disk_ = settings_.start_no + settings_.disks_per_diskette - 1;
  run_.dos.erase(listing_file);
}

void LibraryCopier::copy_all() {
  while (!engine().eof()) {
    if (belongs_to_diskette_in_hand()) {
      // Esc at a file that was not copied ends the run; the diskette in hand is listed.
      if (!copy_current_product()) return;
      engine().skip(1);
    } else if (!start_new_diskette()) {
      quit_ = true;
      return;
    }
  }
}

// Compared as numbers, which is how the index keys order disks 0 to 999; the highest disk of
// a diskette may lie beyond 999.
bool LibraryCopier::belongs_to_diskette_in_hand() {
  return !first_disk_ && current_disk() <= hi_disk_;
}

// False when the user ends the run at the report of a file that was not copied.
bool LibraryCopier::copy_current_product() {
  const int disk = current_disk();
  if (disk != old_disk_) {
    write_marker(disk);
    old_disk_ = disk;
  }
  const std::string file = text::trim_right(engine().field("CATNAME").as_text()) + ".zip";
  screen().qout(disk_key(disk) + " " + file);
  // A name that is not a plain file name never reaches a command line.
  if (!host::is_plain_dos_file_name(file)) return report_not_copied(file);
  const std::string folder = run_.text("DEFZIPDRIV") + run_.text("DEFZIPDIR");
  screen().refresh();  // the file's line is in view while it is copied
  // COPY is an internal command: it always runs, and the file on the diskette tells the rest.
  (void)run_.interpreter.run("copy " + library_path(folder, file) + " " + drive_text() + file);
  const bool copied =
      services::attempt(run_, [&] { return run_.dos.file_exists(drive_text() + file); });
  return copied || report_not_copied(file);
}

// False when the key that goes on is Esc.
bool LibraryCopier::report_not_copied(const std::string& file) {
  screen().qout("");
  screen().bell();
  screen().qqout(file + " was not copied!");
  return startup::wait_for_key(run_) != screen::key::Esc;
}

// The marker DISK.nnn is made by a rename without names whose complaint is redirected into
// it; the colour hides anything the command shows.
void LibraryCopier::write_marker(int disk) {
  screen().set_colour("b/b");
  command("ren >" + drive_text() + "disk." + marker_digits(disk));
  run_.colour("NORM");
}

bool LibraryCopier::start_new_diskette() {
  if (!first_disk_) finish_diskette();
  const auto last = settings_.drives.find(drive_);
  if (first_disk_ || last == settings_.drives.size() - 1) {
    if (!ask_for_diskettes()) return false;
    drive_ = settings_.drives[0];
    first_disk_ = false;
  } else {
    drive_ = settings_.drives[last + 1];
  }
  changer_.insert_new(drive_);
  // Esc at a request for another diskette ends the run as Esc at the prompt does.
  if (!cleardsk(run_, DisketteTarget{drive_, settings_.format, format_.maxbytes})) return false;
  const int disk = current_disk();
  write_marker(disk);
  old_disk_ = disk;
  hi_disk_ = disk + settings_.disks_per_diskette - 1;
  screen().clear();
  return true;
}

bool LibraryCopier::ask_for_diskettes() {
  screen().say(6, 5, "Insert new disk(s). Press any key to continue.");
  screen().say(7, 9, "press <Esc> to quit.");
  screen().say(8, 9, "press \"F\" to format next and all future disks.");
  screen().say(9, 9, "press \"U\" to stop formatting all future disks.");
  for (;;) {
    screen().move_to(10, 9);
    const int key = startup::wait_for_key(run_);
    if (key == screen::key::Esc) return false;
    if (key == 'U' || key == 'u') settings_.format = false;
    if (key != 'F' && key != 'f') return true;
    if (refuse_formatting()) continue;
    settings_.format = true;
    return true;
  }
}

// A folder drive can never show a fresh diskette's free space, so formatting it would ask for
// a replacement for ever: "F" is refused while the drive list holds one.
bool LibraryCopier::refuse_formatting() {
  for (const char letter : settings_.drives) {
    if (run_.dos.drive_kind(letter) != host::DriveKind::Folder) continue;
    screen().bell();
    screen().say(11, 9,
                 std::string("Drive ") + letter +
                     ": is a folder and cannot be formatted; press another key.");
    return true;
  }
  return false;
}

// A command whose output goes to the end of DISKDIR.TXT. When the file cannot take it (a full
// disk), the file stays as it was and the failure goes to the open-error handler; a retry runs
// the command again.
void LibraryCopier::append_to_listing(const std::string& line) {
  services::attempt(run_, [&] {
    command(line + " >>" + listing_file);
    if (run_.interpreter.output_failed())
      throw RuntimeError(ErrorKind::Open, "open error", "SET ALTERNATE",
                         run_.dos.shown_path(listing_file), ENOSPC);
  });
}

void LibraryCopier::append_listing_heading() {
  append_to_listing("echo .");
  append_to_listing("echo ******  " + run_.text("DATABASE") + " Disk# " + disk_key(hi_disk_) +
                    "  ******");
}

void LibraryCopier::finish_diskette() {
  screen().qout("");
  append_listing_heading();
  command("fd " + drive_text() + "disk.* /d" + settings_.markdate + " /t00:00:00");
  append_to_listing("dir " + drive_text());
  screen().clear();
  screen().qout("");
  screen().bell();
  const int first = hi_disk_ - (settings_.disks_per_diskette - 1);
  screen().say(4, 5,
               "Just finished writing disks " + std::to_string(first) + " to" + " " +
                   std::to_string(hi_disk_) + ".");
}

void LibraryCopier::end_steps() {
  command("fd " + drive_text() + "disk.* /d" + settings_.markdate + " /t00:00:00");
  screen().clear();
  screen().qout("");
  screen().keys().clear_typeahead();
  if (!quit_) {
    append_listing_heading();
    append_to_listing("dir " + drive_text());
  }
  run_.colour("REVERSE");
  screen().say(24, 12, std::string("Press <Esc> to quit reading, <PgUp><PgDn> to") + " move.");
  run_.colour("NORM");
  services::DispfileArgs args;
  args.file = listing_file;
  args.step = 5;
  args.line_width = 90;
  services::dispfile(screen(), run_.dos, args);
  run_.colour("NORM");
  screen().clear_row_from(24, 0);
  screen().clear();
}

}  // namespace

namespace {

// The library location is typed on the disk-copy screen (or read from ZIPSOURC.MEM) and goes
// into every COPY command line, where a blank, redirection or pipe would change the command.
bool refuse_unsafe_library(startup::ProgramRun& run) {
  const std::string folder = run.text("DEFZIPDRIV") + run.text("DEFZIPDIR");
  if (host::fits_one_argument(folder)) return false;
  run.screen.clear();
  run.screen.say(5, 5, "The library location cannot be used in a command!");
  run.screen.say(6, 5, "Press any key to continue.");
  run.screen.bell();
  startup::wait_for_key(run);
  return true;
}

}  // namespace

void lib2disk(startup::ProgramRun& run, std::string_view format) {
  const auto chosen = copier_format(format);
  if (!chosen) return;
  services::ProcedureScope scope(run, "LIB2DISK");
  if (refuse_unsafe_library(run)) return;
  startup::OwnVariables level(run);
  run.screen.clear();
  auto settings =
      read_copier_form(run, chosen->disks_per_diskette, diskette_format_of(chosen->code));
  if (!settings) return;
  LibraryCopier copier(run, *chosen, std::move(*settings));
  copier.open_index();
  copier.copy_all();
  copier.end_steps();
}

}  // namespace tarnix::maintenance
