#include "record/product_screen.h"

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/menu_input.h"
#include "record/prompts.h"
#include "record/record_commands.h"
#include "record/record_screen.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/own_variables.h"
#include "program/program_run.h"

namespace tarnix::record {
namespace {

enum class Command { Leave, Next, Previous, Delete, Run, Install, Help, Advert, Redraw };

Command command_for(int key) {
  switch (key) {
    case screen::key::Esc:
    case 'X':
    case 'x':
      return Command::Leave;
    case screen::key::Enter:
    case screen::key::PgDn:
    case screen::key::Down:
      return Command::Next;
    case screen::key::PgUp:
    case screen::key::Up:
      return Command::Previous;
    case 'D':
    case 'd':
      return Command::Delete;
    case 'R':
    case 'r':
      return Command::Run;
    case 'I':
    case 'i':
      return Command::Install;
    case 'H':
    case 'h':
      return Command::Help;
    case 'A':
    case 'a':
      return Command::Advert;
    default:
      return Command::Redraw;
  }
}

void carry_out(startup::ProgramRun& run, Command command) {
  switch (command) {
    case Command::Next:
      next_entry(run);
      break;
    case Command::Previous:
      previous_entry(run);
      break;
    case Command::Delete:
      delete_product(run);
      break;
    case Command::Run:
      run_product(run);
      break;
    case Command::Install:
      install_product(run);
      break;
    case Command::Help:
      help_on_program(run);
      break;
    case Command::Advert:
      read_additional_information(run);
      break;
    case Command::Leave:
    case Command::Redraw:
      break;
  }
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
    const Command command = command_for(startup::wait_for_key(run));
    if (command == Command::Leave) return;
    carry_out(run, command);
  }
}

}  // namespace tarnix::record
