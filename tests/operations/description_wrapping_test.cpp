/*
 * Checks how a description is split into a first piece, which continues a line the caller has
 * begun, and up to five indented continuation lines. A table of texts runs through one
 * parameterised test that compares both parts of the result exactly, trailing blanks included. A
 * last test covers the appending form, which joins such pieces into a string the caller already
 * holds.
 */
#include "operations/description_wrapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix::operations {
namespace {

// Parentheses choose the count-and-character constructor; braces would have the two arguments
// taken as a list of characters.
std::string run(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// Expected continuation lines start with these 14 blanks, so a full 63-character piece ends at
// column 77.
const std::string kIndent(14, ' ');

struct WrapCase {
  const char* what;
  std::string text;
  std::string first;
  std::vector<std::string> further;
};

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, SplitsAsTheReportCountsColumns) {
  const WrapCase& c = GetParam();
  const WrappedText got = wrap_description(c.text);
  EXPECT_EQ(got.first, c.first) << c.what;
  EXPECT_EQ(got.further, c.further) << c.what;
}

// The first window of 45 holds four whole words (40 characters), a continuation window of 63 holds
// six (60). Fifty words are 500 characters, of which the six lines keep 40 + 5 * 60 = 340.
const std::string kWord = "abcdefghi ";  // ten characters, a blank at every tenth column

// The limits interact: a text over 45 with no break in that window leaves the first piece empty,
// and a rest of up to 64 goes out whole, though a longer one is cut within 63. A rest of 64
// therefore gives one line, while a rest of 100 gives 63 and 37.
INSTANTIATE_TEST_SUITE_P(
    Ecnparse, WrapTable,
    ::testing::Values(
        WrapCase{"blank text writes nothing", "", "", {}},
        WrapCase{"45 characters stay on the caller's line", run('a', 45), run('a', 45), {}},
        WrapCase{"46 characters break at the last blank within the first 45",
                 run('a', 20) + " " + run('b', 25),
                 run('a', 20) + " ",
                 {kIndent + run('b', 25)}},
        WrapCase{"no break in the first 45 but at most 64 in all: whole on the next line",
                 run('a', 60),
                 "",
                 {kIndent + run('a', 60)}},
        WrapCase{"a final rest of exactly 64 is written whole",
                 run('a', 10) + " " + run('b', 64),
                 run('a', 10) + " ",
                 {kIndent + run('b', 64)}},
        WrapCase{"comma ends the piece; the blank after it is dropped, not written twice",
                 run('a', 44) + ", " + run('b', 30),
                 run('a', 44) + ",",
                 {kIndent + run('b', 30)}},
        WrapCase{"semicolon",
                 run('a', 44) + "; " + run('b', 30),
                 run('a', 44) + ";",
                 {kIndent + run('b', 30)}},
        WrapCase{"colon",
                 run('a', 44) + ":" + run('b', 30),
                 run('a', 44) + ":",
                 {kIndent + run('b', 30)}},
        WrapCase{"slash",
                 run('a', 44) + "/" + run('b', 30),
                 run('a', 44) + "/",
                 {kIndent + run('b', 30)}},
        WrapCase{"hyphen",
                 run('a', 44) + "-" + run('b', 30),
                 run('a', 44) + "-",
                 {kIndent + run('b', 30)}},
        WrapCase{"a break at column 46 is outside the first window",
                 run('a', 45) + " " + run('b', 10),
                 "",
                 {kIndent + run('a', 45) + " " + run('b', 10)}},
        WrapCase{"leading blanks of a piece are removed",
                 "   " + run('a', 40) + " " + run('b', 40),
                 run('a', 40) + " ",
                 {kIndent + run('b', 40)}},
        WrapCase{
            "continuation lines break within 63 and the text is cut after six lines",
            repeat(kWord, 50),
            repeat(kWord, 4),
            {kIndent + repeat(kWord, 6), kIndent + repeat(kWord, 6), kIndent + repeat(kWord, 6),
             kIndent + repeat(kWord, 6), kIndent + repeat(kWord, 6)}},
        WrapCase{"a continuation window ending in a blank at 63 gives a 77-column line",
                 run('a', 10) + " " + run('b', 62) + " " + run('c', 10),
                 run('a', 10) + " ",
                 {kIndent + run('b', 62) + " ", kIndent + run('c', 10)}},
        WrapCase{"a run of 63 or more without a break is cut hard at 63, nothing is lost",
                 run('a', 10) + " " + run('b', 100),
                 run('a', 10) + " ",
                 {kIndent + run('b', 63), kIndent + run('b', 37)}}));

// Line ends go between pieces only: nothing follows the last one, and the text already in the
// string stays in front.
TEST(Ecnparse, AppendsLinesAsTheConsoleWritesThem) {
  std::string out = "caller|";
  append_wrapped(out, run('a', 20) + " " + run('b', 25));
  EXPECT_EQ(out, "caller|" + run('a', 20) + " \r\n" + kIndent + run('b', 25));
}

}  // namespace
}  // namespace tarnix::operations
