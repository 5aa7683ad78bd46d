#include "record/product_screen.h"

#include <algorithm>
#include <array>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/menu_input.h"
#include "program/program_run.h"
#include "record/prompts.h"
#include "record/record_commands.h"
#include "record/record_screen.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/own_variables.h"

namespace tarnix::record {
namespace {

namespace key = screen::key;

using Command = void (*)(startup::ProgramRun&);

// The keys of one command, and the command; null leaves the screen. Unused places hold
// key::None, which no key press gives. Any key not listed only draws the record again.
struct KeyCommand {
  std::array<int, 3> keys;
  Command command;
};

constexpr KeyCommand key_commands[] = {
    {{key::Esc, 'X', 'x'}, nullptr},
    {{key::Enter, key::PgDn, key::Down}, next_entry},
    {{key::PgUp, key::Up}, previous_entry},
    {{'D', 'd'}, delete_product},
    {{'R', 'r'}, run_product},
    {{'I', 'i'}, install_product},
    {{'H', 'h'}, help_on_program},
    {{'A', 'a'}, read_additional_information},
};

const KeyCommand* command_for(int code) {
  if (code == key::None) return nullptr;
  for (const KeyCommand& entry : key_commands) {
    if (std::ranges::find(entry.keys, code) != entry.keys.end()) return &entry;
  }
  return nullptr;
}

}  // namespace

void gameedit(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GAMEEDIT");
  startup::OwnVariables level(run);  // working variables (ANSR, ...) end with the screen
  run.screen.clear();
  run.runner.setrestscr(true);
  run.runner.setrestdir(true);
  run.runner.setems(true);
  while (!run.engine.eof()) {
    draw_record(run);
    run.colour("NORM");
    const KeyCommand* entry = command_for(startup::wait_for_key(run));
    if (entry == nullptr) continue;
    if (entry->command == nullptr) return;
    entry->command(run);
  }
}

}  // namespace tarnix::record
