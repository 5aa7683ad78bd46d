#pragma once
// The hardware probes answer for the machine the products run on, the emulator's: a mouse, no
// game-port device and a VGA display, unless TARNIX_MOUSE, TARNIX_GAMEPORT ("1"/"0", "yes"/"no",
// "true"/"false") or TARNIX_MONITOR ("MONO", "COLOR", "ENHCOLOR", "ANALOG", or the monitor codes
// 1, 2, 4, 24) say otherwise.
#include <string>

#include "host/process_environment.h"

namespace tarnix::host {

int ismouse(const ProcessEnvironment& env);   // 1 or 0
int gameport(const ProcessEnvironment& env);  // 1 or 0
// "MONO", "COLOR", "ENHCOLOR", "ANALOG"; an unknown monitor code gives "UNKNOWN".
std::string vmonitor(const ProcessEnvironment& env);

}  // namespace tarnix::host
