#pragma once
// The hardware probes answer for the machine the products run on, the emulator's: a mouse, no
// game-port device and a VGA display, unless TARNIX_MOUSE, TARNIX_GAMEPORT ("1"/"0", "yes"/"no",
// "true"/"false") or TARNIX_MONITOR ("MONO", "COLOR", "ENHCOLOR", "ANALOG", or the monitor codes
// 1, 2, 4, 24) say otherwise.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix::host {

using Environment = std::function<std::optional<std::string>(std::string_view name)>;
// Reads the process environment.
Environment process_environment();

int ismouse(const Environment& env = process_environment());   // 1 or 0
int gameport(const Environment& env = process_environment());  // 1 or 0
// "MONO", "COLOR", "ENHCOLOR", "ANALOG"; an unknown monitor code gives "UNKNOWN".
std::string vmonitor(const Environment& env = process_environment());

}  // namespace tarnix::host
