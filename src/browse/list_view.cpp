/*
 * Builds a ListController on the caller's run and returns when it does.
 */
#include "browse/list_view.h"

#include "browse/list_controller.h"

namespace tarnix::browse {

void list_view(startup::ProgramRun& run) {
  ListController view(run);
  view.run();
}

}  // namespace tarnix::browse
