/*
 * Writes a text on the screen and holds the program until the user reacts; a yes/no answer passes
 * through the variable ANSR.
 */
#include "record/prompts.h"

#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "program/menu_input.h"
#include "program/program_run.h"

namespace tarnix::record {

bool ask_yes_no(startup::ProgramRun& run, int row, int col, std::string_view prompt) {
  run.set_text("ANSR", "N");
  screen::Form form(run.screen, run.engine);
  // The prompt goes first because the field is placed after the cursor it leaves.
  run.screen.say(row, col, prompt);
  form.get_next("ANSR", "!", "ansr$'YN'");
  form.read();
  return run.text("ANSR") == "Y";
}

void row24_message(startup::ProgramRun& run, std::string_view text) {
  run.screen.clear_to_bottom(24, 0);
  run.screen.say(24, 0, text);
  startup::wait_for_key(run);
}

}  // namespace tarnix::record
