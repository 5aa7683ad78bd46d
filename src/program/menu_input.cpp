/*
 * Reads single-key answers for menus, clearing the key queue just before each wait.
 */
#include "program/menu_input.h"

#include "platform/screen/form.h"
#include "platform/screen/screen.h"

namespace tarnix::startup {

std::string read_letter(ProgramRun& run, std::string_view var, std::string_view initial,
                        std::string_view accepted) {
  run.set_text(var, initial);
  screen::Form form(run.screen, run.engine);
  // With var CHOICE and accepted 12R the condition becomes CHOICE $ '12R', so accepted must not
  // contain a single quote.
  form.get_next(var, "!", std::string(var) + " $ '" + std::string(accepted) + "'");
  run.screen.keys().clear_typeahead();
  form.read();
  return run.text(var);
}

int wait_for_key(ProgramRun& run) {
  run.screen.keys().clear_typeahead();
  return run.screen.keys().inkey(0);
}

}  // namespace tarnix::startup
