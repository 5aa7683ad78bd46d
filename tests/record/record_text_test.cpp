// The record screen's code tables, the warnings' order and the plain-name rule.
#include "record/record_text.h"

#include <gtest/gtest.h>

#include "record/record_fields.h"
#include "record/text_file_list.h"

namespace tarnix::record {
namespace {

// The comparison covers the padding too, so a text shorter or longer than 29 characters fails.
// "Y", an unknown code and an empty one all give the same 29 blanks.
TEST(RecordText, AddressStatusIsAlways29Characters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Y", std::string(29, ' ')},
      {"N", "Last known data for vendor   "},
      {"M", "Moved, no forwarding address "},
      {"U", "Vendor unknown to Post Office"},
      {"O", "Vendor out of business       "},
      {"n", std::string(29, ' ')},  // codes are case-sensitive
      {"X", std::string(29, ' ')},
      {"", std::string(29, ' ')},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(address_status(code), text) << code;
}

// Results are nine characters wide, the length of "Supported"; "Required " carries one trailing
// blank to match, and no match gives nine blanks.
TEST(RecordText, HardwareWords) {
  EXPECT_EQ(hardware_word("R"), "Required ");
  EXPECT_EQ(hardware_word("S"), "Supported");
  EXPECT_EQ(hardware_word("Rx"), "Required ");  // a prefix test, as stored values are padded
  EXPECT_EQ(hardware_word("r"), std::string(9, ' '));
  EXPECT_EQ(hardware_word(""), std::string(9, ' '));
}

TEST(RecordText, WarningsComeInTheirOrderAndOnlyWhenTheMachineLacksTheNeed) {
  // What is lacking, named as the warning names it ("" ends the list).
  struct Case {
    Needs needs;
    bool gameport, rodent;
    const char* monitor;
    // Room for the three possible warnings and the closing "". Entries a row leaves out are null
    // pointers.
    const char* lacking[4];
  };
  // "S" never warns, even with the hardware absent. In these rows ANALOG meets VGA and EGA,
  // ENHCOLOR meets EGA but not VGA, and COLOR meets only CGA.
  static const Case cases[] = {
      {{"R", "R", "CGA"}, false, false, "MONO", {"a joystick", "a mouse", "a CGA display", ""}},
      {{"R", "R", "CGA"}, true, true, "COLOR", {""}},
      {{"S", "S", ""}, false, false, "MONO", {""}},
      {{"", "", "VGA"}, true, true, "ENHCOLOR", {"a VGA display", ""}},
      {{"", "", "VGA"}, true, true, "ANALOG", {""}},
      {{"", "", "EGA"}, true, true, "COLOR", {"an EGA display", ""}},
      {{"", "", "EGA"}, true, true, "MONO", {"an EGA display", ""}},
      {{"", "", "EGA"}, true, true, "ENHCOLOR", {""}},
      {{"", "", "EGA"}, true, true, "ANALOG", {""}},
      {{"", "", "CGA"}, true, true, "COLOR", {""}},
      {{"", "", "VGA"}, true, true, "OTHER", {"a VGA display", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const char* what : c.lacking) {
      // The null test must come before the dereference.
      if (what == nullptr || *what == '\0') break;
      expected.emplace_back(what);
    }
    // Comparing whole vectors checks order as well as content: joystick, mouse, then display.
    EXPECT_EQ(lacking_hardware(c.needs, Machine{c.gameport, c.rodent, c.monitor}), expected)
        << c.needs.display << " on " << c.monitor;
  }
}

TEST(RecordText, TheWarningLineNamesWhatIsLacking) {
  // The caller's phrase brings its own article, "a" or "an".
  EXPECT_EQ(hardware_warning_line("an EGA display"),
            "Warning! This program requires an EGA display to play properly. If you continue");
}

TEST(RecordText, NumbersAtTheirFieldWidth) {
  EXPECT_EQ(number_shown(7, 3, 0), "  7");
  EXPECT_EQ(number_shown(12345, 8, 0), "   12345");
  // The width counts the decimal point: 2.50 takes four characters, so one blank leads.
  EXPECT_EQ(number_shown(2.5, 5, 2), " 2.50");
  EXPECT_EQ(number_shown(1234, 3, 0), "***");  // too wide for its field
}
}  // namespace
}  // namespace tarnix::record
