#include "record/text_file_list.h"

#include "host/dos.h"
#include "operations/text_files.h"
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

// A text-file name from DOCFILE is opened only when it is a plain file name, so inside the
// product's subdirectory, and names no link, directory, FIFO or device there; any other is
// refused with a message at row 24. A missing file is not refused.
void refuse_unsafe_name(startup::ProgramRun& run, bool plain_name) {
  row24_message(
      run, plain_name ? "The text file is not a plain file! Strike any key to continue."
                      : "The text file name is not a plain file name! Strike any key to continue.");
  run.screen.clear_to_bottom(24, 0);
}

void read_text_file(startup::ProgramRun& run, const TextFileList& list, const std::string& name) {
  const operations::ReadTextOutcome text = operations::read_text(run, {list.fn, name});
  if (text.failure == operations::ReadTextFailure::unsafe_name ||
      text.failure == operations::ReadTextFailure::not_plain_file) {
    return refuse_unsafe_name(run, text.failure == operations::ReadTextFailure::not_plain_file);
  }
  if (!text.ok()) return;  // a missing file: the list stays as it was
  run.screen.save_default();
  run.colour("REVERSE");
  run.screen.say(24, 12, "Press <Esc> to quit reading, <PgUp><PgDn> to move.");
  run.colour("NORM");
  services::DispfileArgs args;
  args.step = 5;
  args.line_width = 90;
  services::dispfile_host(run.screen, text.file, args);
  run.screen.clear_to_bottom(24, 0);
  run.screen.restore_default();
}

// The printer gets the file by its name in the subdirectory, which is current; a missing file
// is an open error that the user may retry.
void print_text_file(startup::ProgramRun& run, const TextFileList& list, const std::string& name) {
  const operations::TextFileState state = operations::text_file_state(run, list.fn, name);
  if (state == operations::TextFileState::unsafe_name ||
      state == operations::TextFileState::not_plain_file) {
    return refuse_unsafe_name(run, state == operations::TextFileState::not_plain_file);
  }
  services::attempt(run, [&] { run.dos.copy_file(name, "PRN"); });
}

void draw_instructions(screen::Screen& screen) {
  screen.say(5, 10, "These are the text files for the program. (Some may be empty)");
  screen.say(15, 10, "Highlight the file of interest, then press enter key to read the");
  screen.say(16, 10, "file, or \"P\" to print the file. Press the <Esc> key to exit and");
  screen.say(17, 10, "return to the previous menu.");
}

}  // namespace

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
  TextFileList list{{}, std::string(fn)};
  for (operations::TextFile& file :
       operations::text_files(run, {list.fn, std::string(docfile)}).files)
    list.names.push_back(std::move(file.name));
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
