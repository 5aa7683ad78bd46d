// Trimming and letter case of code page 437 text.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace tarnix::text {
namespace {

// Only a-z change case: the code page's accented letters, lines and symbols stay as they are,
// whatever the host locale would do with those bytes.
TEST(Cp437Text, UpperChangesOnlyAsciiLetters) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const char expected = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : c;
    EXPECT_EQ(upper(c), expected) << "byte " << byte;
  }
  EXPECT_EQ(upper("caf\x82 \x84 z"), "CAF\x82 \x84 Z");
}

TEST(Cp437Text, TrimmingTakesBlanksOnly) {
  const struct {
    const char* in;
    const char* trimmed;
    const char* right;
    const char* left;
  } cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  a b  ", "a b", "  a b", "a b  "},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},  // tabs are text here, not blanks
      {" \xFF ", "\xFF", " \xFF", "\xFF "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(trim(c.in), c.trimmed);
    EXPECT_EQ(trim_right(c.in), c.right);
    EXPECT_EQ(trim_left(c.in), c.left);
  }
  EXPECT_EQ(trimmed_upper("  vga "), "VGA");
}

// Stripping takes only the set given from the ends; the code page's 0xFF is no white space.
TEST(Cp437Text, StripTakesTheGivenSetFromBothEnds) {
  EXPECT_EQ(strip(" \tFD \t", blanks_and_tabs), "FD");
  EXPECT_EQ(strip("\t\r\n", blanks_and_tabs), "\r\n");
  EXPECT_EQ(strip(" \f\v\r\nA=/x \n", white_space), "A=/x");
  EXPECT_EQ(strip("\xFF a\tb \xFF", white_space), "\xFF a\tb \xFF");
  EXPECT_EQ(strip(" \t ", white_space), "");
}

TEST(Cp437Text, PadCutsOrFillsToTheWidth) {
  EXPECT_EQ(pad("abc", 5), "abc  ");
  EXPECT_EQ(pad("abcdef", 3), "abc");
  EXPECT_EQ(pad("", 0), "");
}

}  // namespace
}  // namespace tarnix::text
