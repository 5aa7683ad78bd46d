#include "platform/screen/colour.h"

#include <gtest/gtest.h>

#include "platform/screen/terminal_attributes.h"

namespace tarnix::screen {
namespace {

struct ColourCase {
  const char* text;
  std::uint8_t standard;
  std::uint8_t enhanced;
};

// Attribute bytes are background << 4 | foreground, with 8 the bright bit.
TEST(ColourText, GroupsSetStandardAndEnhancedAndOmittedGroupsKeep) {
  const ColourCase cases[] = {
      {"w/b", 0x17, 0x70},   {"+gr/b", 0x1E, 0x70}, {"n/w", 0x70, 0x70},  {"+wu/n", 0x09, 0x70},
      {"b/b", 0x11, 0x70},   {"+GR/B", 0x1E, 0x70}, {"w/n", 0x07, 0x70},  {"w/b,n/w", 0x17, 0x70},
      {",+w/r", 0x07, 0x4F}, {"gr+/b", 0x1E, 0x70}, {"w*/b", 0x17, 0x70}, {"i", 0x70, 0x70},
      {"rb/bg", 0x35, 0x70}, {"w", 0x07, 0x70},     {"zz/b", 0x07, 0x70}, {"w/b, ,r/w", 0x17, 0x70},
      {"u/n", 0x01, 0x70},   {"uw/n", 0x01, 0x70},
  };
  for (const auto& c : cases) {
    const ColourSetting s = apply_colour_text(c.text, ColourSetting{});
    EXPECT_EQ(s.standard, c.standard) << c.text;
    EXPECT_EQ(s.enhanced, c.enhanced) << c.text;
  }
}

TEST(ColourText, LaterTextKeepsEarlierGroupsItOmits) {
  ColourSetting s = apply_colour_text("w/b,+w/r", ColourSetting{});
  s = apply_colour_text("gr/n", s);
  EXPECT_EQ(s.standard, 0x06);
  EXPECT_EQ(s.enhanced, 0x4F);
  EXPECT_EQ(colour_text(s).substr(0, 11), "GR/N,+W/R,N");
}

// On a monochrome terminal the attributes the monochrome adapter underlines (foreground 1 on
// black, bright or not) are underlined; a coloured background shows reversed, not underlined.
TEST(ColourText, MonochromeUnderlinesWhatTheAdapterUnderlines) {
  struct Case {
    const char* text;
    const char* sequence;
  };
  const Case cases[] = {
      {"+wu/n", "\x1b[0;1;4m"}, {"u/n", "\x1b[0;4m"}, {"w/n", "\x1b[0m"},
      {"+w/n", "\x1b[0;1m"},    {"n/w", "\x1b[0;7m"}, {"u/w", "\x1b[0;7m"},
  };
  for (const auto& c : cases) {
    const ColourSetting s = apply_colour_text(c.text, ColourSetting{});
    EXPECT_EQ(sgr_sequence(s.standard, ColourDepth::Mono), c.sequence) << c.text;
  }
}

}  // namespace
}  // namespace tarnix::screen
