/*
 * Checks how memoline cuts a text into lines of a given width and how mlcount counts them. A table
 * covers word wrap, hard and soft line ends and tabs, one requested line per row. The other tests
 * cover the edges: line numbers outside the text, and a field filled up with blanks.
 */
#include "platform/screen/memo_line.h"

#include <gtest/gtest.h>

namespace tarnix::screen {
namespace {

// Fills with blanks up to width; a longer string would be cut to it.
std::string pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

struct LineCase {
  const char* what;
  std::string text;
  int width;
  int n;
  int tab;
  bool wrap;
  std::string expected;  // before padding to width ("" beyond the text is not padded)
};

TEST(MemoLine, LayoutCases) {
  const std::string word74(74, 'x');
  const std::string long_word(80, 'y');
  const LineCase cases[] = {
      {"break at the last fitting blank", "aaa bbb ccc", 7, 1, 4, true, "aaa bbb"},
      {"blank at the break is dropped", "aaa bbb ccc", 7, 2, 4, true, "ccc"},
      {"break blank right after the width", "aaaa bbbb", 4, 2, 4, true, "bbbb"},
      {"word without blank is cut at width", long_word, 74, 1, 4, true, long_word.substr(0, 74)},
      {"its rest starts the next line", long_word, 74, 2, 4, true, long_word.substr(74)},
      {"exactly 74 fits", word74 + " z", 74, 1, 4, true, word74},
      {"CR LF ends a line", "one\r\ntwo", 74, 2, 4, true, "two"},
      {"lone LF is a character of its line", "one\ntwo", 74, 1, 4, true, "one\ntwo"},
      {"lone CR is a character of its line", "one\rtwo", 74, 1, 4, true, "one\rtwo"},
      {"LF CR is no line end either", "a\n\rb", 74, 1, 4, true, "a\n\rb"},
      {"soft return is the blank between words", "one\x8D\ntwo", 74, 1, 4, true, "one two"},
      {"soft return after a blank adds none", "one \x8D\ntwo", 74, 1, 4, true, "one two"},
      {"soft returns rewrap to the width", "aa bb\x8D\ncc dd", 8, 1, 4, true, "aa bb cc"},
      {"soft return at the end adds nothing", "one\x8D\n", 74, 1, 4, true, "one"},
      {"8D alone is a character",
       "a\x8D"
       "b",
       74, 1, 4, true,
       "a\x8D"
       "b"},
      {"empty line between CR LFs", "a\r\n\r\nb", 74, 2, 4, true, ""},
      {"tab to next multiple of 4", "a\tb", 74, 1, 4, true, "a   b"},
      {"tab at a multiple moves a full stop", "abcd\te", 74, 1, 4, true, "abcd    e"},
      {"a tab on a wrapped line counts from that line", "aaaa bb\tc", 5, 2, 4, true, "bb  c"},
      {"no wrap cuts and skips the rest", "aaa bbb ccc\r\nd", 5, 2, 4, false, "d"},
  };
  // A line inside the text comes back at full width even when it is empty: the one between two CR
  // LFs is 74 blanks. That sets it apart from a line beyond the text, which is "".
  for (const auto& c : cases) {
    EXPECT_EQ(memoline(c.text, c.width, c.n, c.tab, c.wrap),
              pad(c.expected, static_cast<std::size_t>(c.width)))
        << c.what;
  }
}

TEST(MemoLine, BeyondTheTextIsEmptyAndCountsMatch) {
  EXPECT_EQ(memoline("one line", 74, 2, 4, true), "");
  // Lines are numbered from 1, so 0 is outside the text too.
  EXPECT_EQ(memoline("one line", 74, 0, 4, true), "");
  EXPECT_EQ(memoline("", 74, 1, 4, true), "");
  EXPECT_EQ(mlcount("", 74, 4, true), 0);
  EXPECT_EQ(mlcount("a\r\nb\r\n", 74, 4, true), 2);
  // A lone LF, a lone CR and a soft return all leave the text on one line.
  EXPECT_EQ(mlcount("a\nb\rc\x8D\nd", 74, 4, true), 1);
  // 150 characters without a blank are cut into 74 + 74 + 2.
  EXPECT_EQ(mlcount(std::string(150, 'q'), 74, 4, true), 3);
}

// A blank-filled 250-character description laid out as the record screen does: 74 columns,
// four lines, each padded, the lines past the text all blanks.
TEST(MemoLine, BlankFilledFieldGivesBlankBands) {
  const std::string field = pad("Short description.", 250);
  EXPECT_EQ(memoline(field, 74, 1, 4, true), pad("Short description.", 74));
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(memoline(field, 74, n, 4, true), std::string(74, ' '));
}

}  // namespace
}  // namespace tarnix::screen
