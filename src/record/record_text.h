#pragma once
// The fixed texts of the record screen and the small decisions made on field codes. Codes are
// compared as prefixes ("R" matches any stored value that begins with R), case-sensitively.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::record {

inline constexpr std::string_view kInstalledKeys =
    " <PgDn>-Next  <PgUp>-Previous  R-Run!  D-Delete  H-Help on Program  <Esc>-Exit";
inline constexpr std::string_view kNotInstalledKeys =
    " <PgDn>-Next  <PgUp>-Previous  I-Install Program onto Hard Disk  <Esc>-Exit   ";

// Vendor address remark, always 29 characters.
std::string address_status(std::string_view goodaddres);
// "Required ", "Supported" or 9 blanks.
std::string hardware_word(std::string_view code);

// True when `code` begins with `prefix` (an empty code matches only an empty prefix).
bool begins_with(std::string_view code, std::string_view prefix);

// The machine the products run on, as the start-up probes found it.
struct Machine {
  bool gameport = false;
  bool rodent = false;
  std::string monitor;  // "MONO", "COLOR", "ENHCOLOR", "ANALOG" or another text
};

// A product's hardware needs, as stored.
struct Needs {
  std::string joystick, mouse, display;
};

// What the machine lacks of the product's needs, in the order the warnings are asked, named as
// a warning names it ("a joystick", "a mouse", "a VGA display", ...).
std::vector<std::string> lacking_hardware(const Needs& needs, const Machine& machine);
// The record screen's first line of the warning for `lacking`.
std::string hardware_warning_line(std::string_view lacking);

inline constexpr std::string_view kWarningSecondLine =
    "your PC may \"lock up\", but no damage will be done. Continue (Y/N)?";

}  // namespace tarnix::record
