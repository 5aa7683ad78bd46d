/*
 * Prepares the program's state before the main menu: saved settings, hardware flags, colours, and
 * the indexes and tables. game_opening runs the steps in a fixed order inside a ProcedureScope, so
 * that errors name GAME. COLOR must have a value before choose_colours reads it, and the colour
 * variables must be set before NORM is applied.
 */
#include "startup/game_opening.h"

#include <algorithm>
#include <cctype>

#include "host/dos.h"
#include "host/probes.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "services/error_handlers.h"
#include "startup/command_line.h"
#include "startup/edition.h"
#include "startup/edition_identity.h"
#include "startup/settings_files.h"
#include "startup/standard_indexes.h"

namespace tarnix::startup {
namespace {

void probe_hardware(ProgramRun& run) {
  // Any probe result of zero or below counts as absent.
  run.set_flag("RODENT", host::ismouse(run.environment) > 0);
  run.set_flag("GAMEPORT", host::gameport(run.environment) > 0);
  run.set_text("MONITOR", host::vmonitor(run.environment));
}

void normalise_color_argument(ProgramRun& run) {
  if (run.engine.vars().defined("COLOR")) {
    run.set_text("COLOR", text::upper(run.text("COLOR")));
  } else {
    run.set_text("COLOR", " ");
  }
}

// Index files are repaired or built first, because set_index("NAME") below relies on them. Area 1
// gets only an index here, so its table must already be open.
void open_tables(ProgramRun& run) {
  remove_leftover_temporaries(run);
  heal_indexes_when_damaged(run);
  if (!run.dos.file_exists("name.ntx")) {
    cindex(run);
  } else if (indexes_stale(run, true)) {
    // Missing (a build cut short), built before the table was replaced, or damaged: it would
    // fail or give wrong look-ups, so it is rebuilt now, keeping the keys it was built on.
    rebuild_indexes(run);
  }
  run.engine.select(2);
  services::attempt(run, [&] { run.engine.use("DBTYPES", "DBTYPES"); });
  // Back to area 1, so that the index and go_top() apply to that table and not to DBTYPES.
  run.engine.select(1);
  services::attempt(run, [&] { run.engine.set_index("NAME"); });
  run.engine.go_top();
}

}  // namespace

void choose_colours(ProgramRun& run, bool colour_display) {
  const bool mono_argument = monochrome_argument(run.text("COLOR"));
  // Colour needs all three conditions: with "/M" given, even a colour display gets "w/n" for NORM.
  // REVERSE is the same in both sets.
  const bool colour = colour_display && !mono_argument && !run.force_monochrome;
  run.set_text("NORM", colour ? "w/b" : "w/n");
  run.set_text("HI", colour ? "+gr/b" : "+wu/n");
  run.set_text("REVERSE", "n/w");
}

void game_opening(ProgramRun& run) {
  services::ProcedureScope scope(run, "GAME");
  for (const char* name : {"NORM", "HI", "REVERSE", "DEFLIBLOC"}) run.declare_public(name);
  restore_or_create_defaults(run);
  probe_hardware(run);
  normalise_color_argument(run);
  run.set_text("CNOTICE", edition_notice(run.dos.current_host_directory()));
  run.engine.set_exact(false);
  choose_colours(run, run.screen.is_colour());
  run.colour("NORM");
  open_tables(run);
}

}  // namespace tarnix::startup
