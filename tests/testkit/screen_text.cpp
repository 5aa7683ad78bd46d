/*
 * Turns a cell buffer into text that can be read and compared, and checks it against a fixture
 * file. The text holds a map of the characters, a heading, and a map of the same shape in which
 * letters stand for colour attributes, with a legend below. matches_screen_fixture() compares that
 * text or, when the environment asks for it, writes it as the new fixture.
 */
#include "testkit/screen_text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/screen/colour.h"
#include "platform/screen/cp437.h"

namespace tarnix::testkit {
namespace {

constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kColourHeading = "-- colours --\n";

// A final newline does not add an empty line: "a\nb\n" gives two lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace

std::string screen_characters(const screen::CellBuffer& cells) {
  std::string text;
  for (int row = 0; row < screen::kRows; ++row) {
    for (int col = 0; col < screen::kCols; ++col) {
      // One cell may become several bytes of UTF-8, so a column number is not a byte offset into
      // the line.
      text += screen::utf8_encode(screen::cp437_to_unicode(cells.at(row, col).ch));
    }
    text += '\n';
  }
  return text;
}

std::string screen_colours(const screen::CellBuffer& cells) {
  std::map<std::uint8_t, char> letter_of;
  // The map is sorted by attribute value, so the order of first appearance is kept here for the
  // legend.
  std::vector<std::uint8_t> order;
  std::string map;
  for (int row = 0; row < screen::kRows; ++row) {
    for (int col = 0; col < screen::kCols; ++col) {
      const std::uint8_t attribute = cells.at(row, col).attr;
      if (!letter_of.contains(attribute)) {
        // The top left cell's attribute becomes "a", the next new one "b". There are 62 letters,
        // and the index is held at 61, so attributes from the 62nd on share "9" in the map while
        // the legend still lists each by value.
        const std::size_t index = std::min(order.size(), kLetters.size() - 1);
        letter_of[attribute] = kLetters[index];
        order.push_back(attribute);
      }
      map += letter_of[attribute];
    }
    map += '\n';
  }
  for (const std::uint8_t attribute : order) {
    char legend[48];
    std::snprintf(legend, sizeof legend, "%c  %s (%02X)\n", letter_of[attribute],
                  screen::colour_group_text(attribute).c_str(), attribute);
    map += legend;
  }
  return map;
}

std::string screen_text(const screen::CellBuffer& cells) {
  return screen_characters(cells) + std::string(kColourHeading) + screen_colours(cells);
}

::testing::AssertionResult matches_screen_fixture(const screen::CellBuffer& cells,
                                                  const std::filesystem::path& fixture) {
  const std::string actual = screen_text(cells);
  const char* update = std::getenv("TARNIX_UPDATE_FIXTURES");
  // Only the value "1" switches to writing. Nothing is compared then, so the check succeeds
  // whatever the screen shows.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(fixture, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "fixture written";
  }
  std::ifstream in(fixture, std::ios::binary);
  // A missing fixture fails the check but prints the actual text, which can be read there.
  if (!in) return ::testing::AssertionFailure() << "no fixture " << fixture << ":\n" << actual;
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (expected == actual) return ::testing::AssertionSuccess();
  const auto want = lines_of(expected);
  const auto got = lines_of(actual);
  auto failure = ::testing::AssertionFailure() << "screen differs from " << fixture << "\n";
  // Runs to the end of the longer text and takes lines the other lacks as empty, so added or
  // missing legend lines are reported too.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "";
    const std::string g = i < got.size() ? got[i] : "";
    if (w != g) failure << "line " << i + 1 << "\n  want: " << w << "\n  got:  " << g << "\n";
  }
  return failure;
}

}  // namespace tarnix::testkit
