#include "record/text_file_list.h"

#include <sys/stat.h>

#include "host/command_line.h"
#include "host/dos.h"
#include "platform/screen/keys.h"
#include "platform/screen/pick_list.h"
#include "platform/screen/screen.h"
#include "program/program_run.h"
#include "record/installed.h"
#include "record/prompts.h"
#include "services/error_handlers.h"
#include "services/text_viewer.h"

namespace tarnix::record {
namespace {

// True when the name, in the product's subdirectory, is a link, a directory, a FIFO or a
// device: reading it would leave the subdirectory or wait for ever. A missing file is not.
bool names_special_file(startup::ProgramRun& run, const TextFileList& list,
                        const std::string& name) {
  const auto host_path = run.dos.to_host(install_directory(run, list.fn) + "\\" + name);
  struct stat info {};
  return host_path && ::lstat(host_path->c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// A text-file name from DOCFILE is opened only when it is a plain file name, so inside the
// product's subdirectory, and names a plain file there; any other is refused with a message
// at row 24.
bool refuse_unsafe_name(startup::ProgramRun& run, const TextFileList& list,
                        const std::string& name) {
  std::string message;
  if (!host::is_plain_dos_file_name(name)) {
    message = "The text file name is not a plain file name! Strike any key to continue.";
  } else if (names_special_file(run, list, name)) {
    message = "The text file is not a plain file! Strike any key to continue.";
  } else {
    return false;
  }
  row24_message(run, message);
  run.screen.clear_to_bottom(24, 0);
  return true;
}

void read_text_file(startup::ProgramRun& run, const TextFileList& list, const std::string& name) {
  if (refuse_unsafe_name(run, list, name)) return;
  // A text file of the same name in the program directory is never shown in its place.
  if (!run.dos.cd(install_directory(run, list.fn)).ok()) return;
  run.screen.save_default();
  run.colour("REVERSE");
  run.screen.say(24, 12, "Press <Esc> to quit reading, <PgUp><PgDn> to move.");
  run.colour("NORM");
  services::DispfileArgs args;
  args.file = name;
  args.step = 5;
  args.line_width = 90;
  services::dispfile(run.screen, run.dos, args);
  run.screen.clear_to_bottom(24, 0);
  run.screen.restore_default();
}

void print_text_file(startup::ProgramRun& run, const TextFileList& list, const std::string& name) {
  if (refuse_unsafe_name(run, list, name)) return;
  services::attempt(run, [&] { run.dos.copy_file(name, "PRN"); });
}

void draw_instructions(screen::Screen& screen) {
  screen.say(5, 10, "These are the text files for the program. (Some may be empty)");
  screen.say(15, 10, "Highlight the file of interest, then press enter key to read the");
  screen.say(16, 10, "file, or \"P\" to print the file. Press the <Esc> key to exit and");
  screen.say(17, 10, "return to the previous menu.");
}

}  // namespace

std::vector<std::string> split_docfile(std::string_view docfile) {
  std::vector<std::string> names;
  std::string_view rest = docfile;
  while (rest.find_first_not_of(' ') != std::string_view::npos && names.size() < kMaxTextFiles) {
    const std::size_t blank = rest.find(' ');
    names.emplace_back(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  }
  return names;
}

int afunc(startup::ProgramRun& run, const TextFileList& list, int mode, int entry, int /*row*/) {
  services::ProcedureScope scope(run, "AFUNC");
  if (mode < screen::pick_mode::Exception) return screen::pick_reply::Continue;
  const bool valid = entry >= 1 && entry <= static_cast<int>(list.names.size());
  switch (run.screen.keys().lastkey()) {
    case screen::key::Enter:
      if (valid) read_text_file(run, list, list.names[static_cast<std::size_t>(entry - 1)]);
      return screen::pick_reply::Continue;
    case 'P':
    case 'p':
      if (valid) print_text_file(run, list, list.names[static_cast<std::size_t>(entry - 1)]);
      return screen::pick_reply::Continue;
    case screen::key::Esc:
      return screen::pick_reply::Abort;
    default:
      return screen::pick_reply::Continue;
  }
}

void show_text_files(startup::ProgramRun& run, std::string_view fn, std::string_view docfile) {
  const screen::SavedScreen dirscreen = run.screen.save();
  run.screen.clear();
  draw_instructions(run.screen);
  const TextFileList list{split_docfile(docfile), std::string(fn)};
  // The names are opened in the product's subdirectory, never in the program directory.
  InSubdirectory in_subdirectory(run, fn);
  if (!in_subdirectory.entered()) return run.screen.restore(dirscreen);
  screen::PickList pick;
  pick.top = 7;
  pick.left = 15;
  pick.bottom = 7 + static_cast<int>(list.names.size()) - 1;
  pick.right = 27;
  pick.entries = list.names;
  pick.user_function = [&](int mode, int entry, int row) {
    return afunc(run, list, mode, entry, row);
  };
  if (!list.names.empty()) screen::achoice(run.screen, pick);
  run.screen.restore(dirscreen);
}

}  // namespace tarnix::record
