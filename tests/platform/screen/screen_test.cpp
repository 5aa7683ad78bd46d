/*
 * Drives a Screen on the headless backend and compares cells, attributes, cursor, keys and the
 * alternate file with what each call should leave. Positioned output and console output are tested
 * apart, since the first is cut at the right edge and the second wraps and scrolls. Drawing
 * changes the screen's own cells first; the backend's shown copy follows on a key wait or after
 * the progress interval. Keys come from a script, which throws once it has run out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/runtime_error.h"
#include "screen_fixture.h"
#include "testkit/temp_dir.h"

namespace tarnix::screen {
namespace {

// Clockwise from the top left corner: corner, top, corner, right side, corner, bottom, corner,
// left side.
constexpr std::string_view kDoubleFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

class ScreenTest : public ::testing::Test, protected ScreenFixture {};

TEST_F(ScreenTest, SayWritesInStandardColourAndLeavesCursorAfter) {
  screen.set_colour("w/b");
  screen.say(3, 10, "Hello");
  EXPECT_EQ(screen.text_at(3, 10, 5), "Hello");
  // The background is in the high four bits and the foreground in the low ones: blue 1 and white 7
  // give 0x17. White on red below gives 0x47 in the same way.
  EXPECT_EQ(screen.attribute_at(3, 10), 0x17);
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_col(), 15);
  screen.say(0, 77, "abcdef");  // cut at the right edge
  EXPECT_EQ(screen.text_at(0, 77, 3), "abc");
  EXPECT_EQ(screen.text_at(1, 0, 3), "   ");
}

TEST_F(ScreenTest, ClearsCoverTheirAreasInTheStandardColour) {
  // Fills every cell, so that a clear reaching too far or not far enough shows up as a wrong
  // character.
  for (int r = 0; r < kRows; ++r) screen.say(r, 0, std::string(80, 'x'));
  screen.set_colour("w/r");
  screen.clear_row_from(2, 70);
  EXPECT_EQ(screen.row_text(2), std::string(70, 'x') + std::string(10, ' '));
  EXPECT_EQ(screen.attribute_at(2, 79), 0x47);
  screen.clear_to_bottom(20, 40);  // a rectangle: the left part of the rows below stays
  EXPECT_EQ(screen.row_text(20), std::string(40, 'x') + std::string(40, ' '));
  EXPECT_EQ(screen.row_text(24), std::string(40, 'x') + std::string(40, ' '));
  EXPECT_EQ(screen.row_text(19), std::string(80, 'x'));
  // Both corners belong to the region: columns 3 and 4 go blank, and the x in columns 2 and 5
  // stay.
  screen.clear_region(5, 3, 6, 4);
  EXPECT_EQ(screen.text_at(5, 2, 4), "x  x");
  screen.clear();
  EXPECT_EQ(screen.row_text(0), std::string(80, ' '));
  EXPECT_EQ(screen.cursor_row(), 0);
}

TEST_F(ScreenTest, BoxDrawsEightCharactersClockwiseAndOptionalFill) {
  screen.say(2, 2, "inside");
  screen.box(1, 1, 4, 10, kDoubleFrame);
  EXPECT_EQ(screen.text_at(1, 1, 10), "\xC9" + std::string(8, '\xCD') + "\xBB");
  EXPECT_EQ(screen.text_at(2, 1, 10), "\xBAinside  \xBA");  // inside kept without a fill
  EXPECT_EQ(screen.text_at(4, 1, 10), "\xC8" + std::string(8, '\xCD') + "\xBC");
  screen.box(1, 1, 4, 10, std::string(kDoubleFrame) + " ");
  EXPECT_EQ(screen.text_at(2, 1, 10), "\xBA        \xBA");
  // Eight blanks for the frame and a ninth as the fill.
  screen.box(1, 1, 4, 10, "         ");  // nine blanks clear the area
  EXPECT_EQ(screen.text_at(1, 1, 10), std::string(10, ' '));
}

TEST_F(ScreenTest, SaveAndRestoreTakeCellsAndCursor) {
  screen.say(5, 5, "before");
  // Two separate copies are taken: one handed to the caller, one kept inside the screen. Restoring
  // the first must leave the second usable after another clear.
  const SavedScreen saved = screen.save();
  screen.save_default();
  screen.clear();
  screen.say(1, 1, "after");
  screen.restore(saved);
  EXPECT_EQ(screen.text_at(5, 5, 6), "before");
  EXPECT_EQ(screen.text_at(1, 1, 5), "     ");
  // The cursor returns to where it was when saved, just after "before": 5 + 6.
  EXPECT_EQ(screen.cursor_col(), 11);
  screen.clear();
  screen.restore_default();
  EXPECT_EQ(screen.text_at(5, 5, 6), "before");
}

TEST_F(ScreenTest, ConsoleWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  screen.move_to(23, 0);
  // 80 characters fill row 23 and the other five go to row 24.
  screen.qqout(std::string(85, 'a'));  // wraps onto row 24
  EXPECT_EQ(screen.row_text(23), std::string(80, 'a'));
  EXPECT_EQ(screen.text_at(24, 0, 6), "aaaaa ");
  // qout starts a new line before its text, not after it. This is why the scroll comes first and
  // the cursor ends at column 4, right behind "next".
  screen.qout("next");  // CR LF at the bottom scrolls everything up one row
  EXPECT_EQ(screen.row_text(22), std::string(80, 'a'));
  EXPECT_EQ(screen.text_at(23, 0, 6), "aaaaa ");
  EXPECT_EQ(screen.text_at(24, 0, 5), "next ");
  EXPECT_EQ(screen.cursor_col(), 4);
  // CR returns to column 0 for the X, the tab blanks columns 1 to 7, and Y lands in column 8. The
  // backspace steps back onto it, so Z replaces Y. The last character only rings the bell.
  screen.console_write("\rX\tY\bZ\a");
  EXPECT_EQ(screen.text_at(24, 0, 9), "X       Z");  // a tab writes blanks to the stop
  EXPECT_EQ(backend.bell_count(), 1);
}

TEST_F(ScreenTest, ConsoleOffKeepsTheScreenButNotTheAlternateFile) {
  const testkit::TempDir tmp("tarnix-screen-alt");
  const std::filesystem::path dir = tmp.path();
  { std::ofstream(dir / "OLD.TXT") << "previous contents"; }
  screen.set_alternate_file((dir / "OLD").string());  // ".TXT" added, file made anew
  screen.set_alternate(true);
  screen.set_console(false);
  screen.qout("line 1");
  screen.qqout(" more");
  screen.qout("");
  screen.set_console(true);
  screen.set_alternate(false);
  screen.qout("screen only");
  screen.close_alternate();
  std::ifstream in(dir / "OLD.TXT", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading CR LF belongs to the first qout, the trailing one to qout(""), and qqout adds
  // none. Closing the file appends the 1A byte. The old contents are gone, and "screen only" is
  // missing because the alternate file was already off.
  EXPECT_EQ(bytes, "\r\nline 1 more\r\n\x1A");
  // Row 1, because the output made with the console off did not move the cursor from row 0.
  EXPECT_EQ(screen.text_at(1, 0, 11), "screen only");
  EXPECT_EQ(screen.text_at(0, 0, 6), "      ");
}

TEST_F(ScreenTest, AlternateFileThatCannotBeCreatedIsAnOpenError) {
  try {
    screen.set_alternate_file("/nonexistent-dir/REPORT");
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.kind, ErrorKind::Open);
    // The error names the file with the added extension, not the name that was passed in.
    EXPECT_EQ(error.operand, "/nonexistent-dir/REPORT.TXT");
  }
}

TEST_F(ScreenTest, KeyboardStuffingEmptiesFirstAndComesBeforeTypedKeys) {
  backend.type("z");
  screen.keys().keyboard("ab");
  // Replaces the stuffed "ab", but leaves the typed z, which waits in the backend and is read
  // after the stuffed keys.
  screen.keys().keyboard("\x18\x05");  // Down, Up as the type picker pushes them
  EXPECT_EQ(screen.keys().inkey(0), key::Down);
  EXPECT_EQ(screen.keys().inkey(0), key::Up);
  EXPECT_EQ(screen.keys().inkey(0), 'z');
  EXPECT_EQ(screen.keys().lastkey(), 'z');
  EXPECT_EQ(screen.keys().inkey(0.5), 0);  // a timed wait gives 0 when no key comes
  // A wait that times out does not count as a key, so lastkey keeps the earlier one.
  EXPECT_EQ(screen.keys().lastkey(), 'z');
  screen.keys().keyboard("q");
  screen.keys().clear_typeahead();
  // Without an argument inkey does not wait, whereas inkey(0) waits without limit. On an empty
  // script the first gives 0 and the second throws.
  EXPECT_EQ(screen.keys().inkey(), 0);
  EXPECT_THROW(screen.keys().inkey(0), ScriptExhausted);
  // Without this limit, a test whose script is too short would hang in such a loop.
  EXPECT_THROW(
      {
        while (screen.keys().inkey(0.1) == 0) {
        }
      },
      ScriptExhausted)
      << "a loop of timed waits ends too";
}

TEST_F(ScreenTest, WaitingForAKeyShowsTheScreenFirst) {
  backend.type("{Enter}");
  screen.say(0, 0, "shown");
  EXPECT_EQ(screen.keys().inkey(0), key::Enter);
  // Read from the backend's copy, not from the screen's cells, which would hold the text even if
  // nothing had been displayed.
  EXPECT_EQ(backend.shown().at(0, 0).ch, 's');
}

// Work in progress reaches the display without a key wait: once the first unshown change is
// the progress interval old, the next drawing, console output or alternate-file write shows it.
TEST_F(ScreenTest, ChangesReachTheDisplayDuringWorkOnceTheIntervalPassed) {
  const testkit::TempDir tmp("tarnix-screen-progress");
  const std::filesystem::path dir = tmp.path();
  screen.say(5, 5, "Writing report");
  // The extra 10 ms put the change clearly past the interval. Nothing has been drawn since, so the
  // next write is what has to show it.
  std::this_thread::sleep_for(Screen::kProgressInterval + std::chrono::milliseconds(10));
  screen.set_alternate_file((dir / "REPORT").string());
  screen.set_alternate(true);
  screen.set_console(false);
  screen.qout("a report line");  // the file only: the screen is shown as it is
  EXPECT_EQ(backend.shown().at(5, 5).ch, 'W');
  screen.set_console(true);
  screen.set_alternate(false);
  // The earlier text has been shown by now, so this dot is a new first change and starts the
  // interval again. It lands in column 19, behind the 14 characters begun at column 5.
  screen.qqout(".");
  std::this_thread::sleep_for(Screen::kProgressInterval + std::chrono::milliseconds(10));
  screen.qqout(".");  // the console's own output shows the first dot, and this one
  EXPECT_EQ(backend.shown().at(5, 19).ch, '.');
  EXPECT_EQ(backend.shown().at(5, 20).ch, '.');
  screen.close_alternate();
}

TEST(KeyScript, NamesAndCharacters) {
  // Character 200 is given twice, once by number and once as the UTF-8 ╚, and both must yield the
  // same key. {{} stands for a plain brace, and Ctrl-W is 23, the place of W in the alphabet.
  const auto keys = parse_key_script("a{Enter}{PgDn}{F10}{CtrlW}{#200}╚{{}{AltX}");
  const std::vector<KeyPress> expected = {char_key('a'),
                                          named_key(NamedKey::Enter),
                                          named_key(NamedKey::PgDn),
                                          function_key(10),
                                          char_key(23),
                                          char_key(200),
                                          char_key(200),
                                          char_key('{'),
                                          alt_key('x')};
  EXPECT_EQ(keys, expected);
  EXPECT_THROW(parse_key_script("{Nope}"), std::invalid_argument);
  EXPECT_THROW(parse_key_script("{Enter"), std::invalid_argument);
}

}  // namespace
}  // namespace tarnix::screen
