/*
 * Lays the full-screen frame first, since the title box then overdraws its top rows.
 */
#include "program/frame.h"

#include "platform/screen/screen.h"
#include "program/title_box.h"

namespace tarnix::menu {

void draw_titled_frame(startup::ProgramRun& run) {
  run.screen.clear();
  run.screen.box(0, 0, 24, 79, screen::double_frame);
  titlebox(run.screen, 2);
}

}  // namespace tarnix::menu
