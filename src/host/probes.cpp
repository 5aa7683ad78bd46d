/*
 * Answers each hardware question from one variable of the given environment, ignoring letter case.
 * No device is touched, so the answers change only with the variables.
 */
#include "host/probes.h"

#include "host/dos_path.h"

namespace tarnix::host {
namespace {

// "1", "yes", "true", "on" -> true; "0", "no", "false", "off" -> false; else the default.
int flag(const ProcessEnvironment& env, std::string_view name, int fallback) {
  const auto value = env.get(name);
  if (!value) return fallback;
  const auto upper = to_upper_ascii(*value);
  if (upper == "1" || upper == "YES" || upper == "TRUE" || upper == "ON" || upper == "Y") return 1;
  if (upper == "0" || upper == "NO" || upper == "FALSE" || upper == "OFF" || upper == "N") return 0;
  // Unrecognised text, the empty string included, counts as unset: TARNIX_MOUSE=maybe still gives
  // 1.
  return fallback;
}

}  // namespace

int ismouse(const ProcessEnvironment& env) {
  return flag(env, "TARNIX_MOUSE", 1);
}

int gameport(const ProcessEnvironment& env) {
  return flag(env, "TARNIX_GAMEPORT", 0);
}

std::string vmonitor(const ProcessEnvironment& env) {
  const auto value = env.get("TARNIX_MONITOR");
  if (!value || value->empty()) return "ANALOG";
  const auto upper = to_upper_ascii(*value);
  if (upper == "MONO" || upper == "1") return "MONO";
  if (upper == "COLOR" || upper == "2") return "COLOR";
  if (upper == "ENHCOLOR" || upper == "4") return "ENHCOLOR";
  if (upper == "ANALOG" || upper == "24") return "ANALOG";
  // Only an unset or empty variable gets the default; other text, such as "3", is reported as
  // unknown.
  return "UNKNOWN";
}

}  // namespace tarnix::host
