/*
 * Prepares a diskette by running DOS command lines and judges the outcome by the drive's free
 * space, not by a result from the command. cleardsk chooses between formatting and emptying;
 * either way a command is followed by a measurement, and both repeat until the space suffices or
 * the user presses Esc. The commands take their answers from files named without a path, so the
 * current directory must stay the one that holds them.
 */
#include "maintenance/diskette_preparation.h"

#include <optional>
#include <string>

#include "host/dos.h"
#include "platform/screen/form.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/menu_input.h"
#include "program/program_run.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/own_variables.h"

namespace tarnix::maintenance {

namespace {

std::string format_command(char drive) {
  return std::string("format ") + drive + ": /U <n.$$$";
}
std::string delete_command(char drive) {
  return std::string("del ") + drive + ":*.* <y.$$$";
}

std::int64_t free_bytes(startup::ProgramRun& run, char drive) {
  return static_cast<std::int64_t>(run.dos.free_space(drive));
}

void complain(startup::ProgramRun& run) {
  for (int i = 0; i < 3; ++i) run.screen.bell();
  run.colour("NORM");
}

void run_line(startup::ProgramRun& run, const std::string& line) {
  run.screen.qout("");
  run.runner.run(line);
}

// Formatting: the diskette must show exactly the free space of a fresh one. False when the
// user gave up with Esc.
bool format_until_whole(startup::ProgramRun& run, const DisketteTarget& target) {
  run_line(run, format_command(target.drive));
  // These three settings come after the first format command, so they can affect only the repeats
  // and later commands.
  run.runner.setrestscr(true);
  run.runner.setrestdir(true);
  run.runner.setems(true);
  // Equality, not a minimum: with 362496 expected, a diskette that lost space to bad sectors is
  // refused, and so is one showing 1457664.
  while (free_bytes(run, target.drive) != target.maxbytes) {
    complain(run);
    run.screen.clear_row_from(24, 0);
    run.screen.say(24, 0, "Diskette screwed up! Replace!");
    if (startup::wait_for_key(run) == screen::key::Esc) return false;
    run_line(run, format_command(target.drive));
  }
  return true;
}

// "F" or "R"; nullopt when the question was left with Esc.
std::optional<std::string> ask_replace_or_format(startup::ProgramRun& run) {
  auto& vars = run.engine.vars();
  // Set again for each question, so "F" is offered even if the last answer was "R".
  vars.set("ANSR", table::Value::text("F"));
  screen::Form form(run.screen, run.engine);
  run.screen.say(22, 0, "Diskette screwed up! Replace (R) or Format (F)?");
  form.get_next("ANSR", "!", "ANSR $ \"FR\"");
  run.screen.say(23, 5, "(Replace disk before answering \"R\")");
  // Keys struck while the command was running would otherwise answer the question before the user
  // has seen it.
  run.screen.keys().clear_typeahead();
  form.read();
  // Must come before ANSR is read: after Esc the variable can still hold "F", which would start a
  // format.
  if (run.screen.keys().lastkey() == screen::key::Esc) return std::nullopt;
  return run.text("ANSR");
}

// Emptying: the diskette must offer at least the free space of a fresh one. False when the
// user gave up with Esc.
bool empty_until_whole(startup::ProgramRun& run, const DisketteTarget& target) {
  run_line(run, delete_command(target.drive));
  startup::OwnVariables level(run);
  run.engine.vars().declare_private("ANSR");
  // A minimum is enough here, since no format was asked for. DEL leaves subdirectories in place,
  // so space can still be short after it; "F" then formats the diskette, while "R" empties the one
  // put in its place.
  while (free_bytes(run, target.drive) < target.maxbytes) {
    complain(run);
    run.screen.clear_to_bottom(22, 0);
    const auto answer = ask_replace_or_format(run);
    if (!answer) return false;
    if (*answer == "F") {
      run.screen.clear();
      run.runner.run(format_command(target.drive));
    } else if (*answer == "R") {
      run.runner.run(delete_command(target.drive));
    }
  }
  return true;
}

}  // namespace

bool cleardsk(startup::ProgramRun& run, const DisketteTarget& target) {
  services::ProcedureScope scope(run, "CLEARDSK");
  return target.format ? format_until_whole(run, target) : empty_until_whole(run, target);
}

}  // namespace tarnix::maintenance
