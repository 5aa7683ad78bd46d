/*
 * Maps stored field codes to fixed-width remarks and compares a product's needs with the machine
 * found. Every decision goes through one prefix test, so trailing characters in a stored code do
 * not matter. The functions keep no state and depend only on their arguments.
 */
#include "record/record_text.h"

#include <array>
#include <utility>

namespace tarnix::record {

bool begins_with(std::string_view code, std::string_view prefix) {
  return code.substr(0, prefix.size()) == prefix && code.size() >= prefix.size();
}

std::string address_status(std::string_view goodaddres) {
  static const std::array<std::pair<std::string_view, std::string_view>, 5> kStatus = {{
      {"Y", "                             "},
      {"N", "Last known data for vendor   "},
      {"M", "Moved, no forwarding address "},
      {"U", "Vendor unknown to Post Office"},
      {"O", "Vendor out of business       "},
  }};
  for (const auto& [code, text] : kStatus) {
    // An empty or unlisted code matches no entry and falls through to 29 blanks, the same width as
    // the texts, so a redraw covers the earlier remark.
    if (begins_with(goodaddres, code)) return std::string(text);
  }
  return std::string(29, ' ');
}

std::string hardware_word(std::string_view code) {
  if (begins_with(code, "R")) return "Required ";
  if (begins_with(code, "S")) return "Supported";
  return std::string(9, ' ');
}

std::vector<std::string> lacking_hardware(const Needs& needs, const Machine& machine) {
  const std::string_view m = machine.monitor;
  std::vector<std::string> lacking;
  if (begins_with(needs.joystick, "R") && !machine.gameport) lacking.emplace_back("a joystick");
  if (begins_with(needs.mouse, "R") && !machine.rodent) lacking.emplace_back("a mouse");
  // The display tests differ on unlisted monitors: VGA is lacking on everything but ANALOG, EGA
  // only on COLOR or MONO. "ENHCOLOR" does not begin with "COLOR", so it satisfies EGA but not
  // VGA.
  if (begins_with(needs.display, "VGA") && !begins_with(m, "ANALOG")) {
    lacking.emplace_back("a VGA display");
  }
  if (begins_with(needs.display, "EGA") && (begins_with(m, "COLOR") || begins_with(m, "MONO"))) {
    lacking.emplace_back("an EGA display");
  }
  if (begins_with(needs.display, "CGA") && begins_with(m, "MONO")) {
    lacking.emplace_back("a CGA display");
  }
  return lacking;
}

std::string hardware_warning_line(std::string_view lacking) {
  return "Warning! This program requires " + std::string(lacking) +
         " to play properly. If you continue";
}

}  // namespace tarnix::record
