/*
 * Answers hardware questions from named settings without touching a device. The probes take the
 * lookup as a callable, so a caller can pass its own in place of the process environment.
 */
#include "host/probes.h"

#include <cstdlib>

#include "host/dos_path.h"

namespace tarnix::host {
namespace {

// "1", "yes", "true", "on" -> true; "0", "no", "false", "off" -> false; else the default.
int flag(const Environment& env, std::string_view name, int fallback) {
  const auto value = env(name);
  if (!value) return fallback;
  const auto upper = to_upper_ascii(*value);
  if (upper == "1" || upper == "YES" || upper == "TRUE" || upper == "ON" || upper == "Y") return 1;
  if (upper == "0" || upper == "NO" || upper == "FALSE" || upper == "OFF" || upper == "N") return 0;
  // An empty or unrecognised value acts like an unset one: the mouse stays 1 and the game port 0.
  return fallback;
}

}  // namespace

Environment process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminating null, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

int ismouse(const Environment& env) {
  return flag(env, "TARNIX_MOUSE", 1);
}

int gameport(const Environment& env) {
  return flag(env, "TARNIX_GAMEPORT", 0);
}

std::string vmonitor(const Environment& env) {
  const auto value = env("TARNIX_MONITOR");
  // Unset and empty both mean ANALOG, whereas other text that matches nothing below gives UNKNOWN.
  if (!value || value->empty()) return "ANALOG";
  const auto upper = to_upper_ascii(*value);
  if (upper == "MONO" || upper == "1") return "MONO";
  if (upper == "COLOR" || upper == "2") return "COLOR";
  if (upper == "ENHCOLOR" || upper == "4") return "ENHCOLOR";
  if (upper == "ANALOG" || upper == "24") return "ANALOG";
  return "UNKNOWN";
}

}  // namespace tarnix::host
