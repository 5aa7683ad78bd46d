/*
 * Holds a message on the screen until a key is pressed; the key itself is not handed back to the
 * caller.
 */
#include "maintenance/maint_steps.h"

#include "host/dos.h"
#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "services/error_handlers.h"

namespace tarnix::maintenance {

void tell_and_wait(startup::ProgramRun& run, std::string_view message) {
  run.screen.clear();
  run.screen.say(5, 5, message);
  wait_for_key(run);
}

}  // namespace tarnix::maintenance
