// Paging through the table from the record screen.
#include <string>

#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "record/record_commands.h"
#include "services/error_handlers.h"

namespace tarnix::record {
namespace {

// The message stays on row 23 while the move runs, which can take long under a filter.
void searching(startup::ProgramRun& run, std::string_view message) {
  run.colour("REVERSE");
  run.screen.say(23, 1, std::string(78, ' '));
  run.screen.say(23, 1, message);
  run.colour("NORM");
  run.screen.refresh();
}

}  // namespace

void next_entry(startup::ProgramRun& run) {
  searching(run, "Searching for next entry...");
  services::attempt(run, [&] {
    run.engine.skip(1);
    if (run.engine.eof()) run.engine.skip(-1);
  });
}

void previous_entry(startup::ProgramRun& run) {
  searching(run, "Searching for previous entry...");
  services::attempt(run, [&] {
    run.engine.skip(-1);
    if (run.engine.bof()) run.engine.go_top();
  });
}

}  // namespace tarnix::record
