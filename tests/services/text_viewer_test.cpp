// The text viewer on the headless screen: what the window shows, its colours and its keys.
#include "services/text_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "testkit/temp_dir.h"

namespace tarnix::services {
namespace {

// Queues all keys first and then runs the viewer, which returns when an ending key is read.
// Results can be read at two moments: shown_row and shown_attr give the screen as it stood during
// the wait for the last key, while screen_ gives its state after the viewer has left. The two
// differ, for example, on the row of the bar.
class DispfileTest : public ::testing::Test {
 protected:
  DispfileTest() : screen_(backend_) {}

  std::string write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    // Binary mode keeps the line endings exactly as given, and the temporary stream is closed at
    // the end of the statement, so the viewer finds the complete file.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // The callers' arguments.
  static DispfileArgs usual() {
    DispfileArgs args;
    args.step = 5;
    args.line_width = 90;
    return args;
  }
  std::string view(const std::string& path, const std::string& keys, DispfileArgs args = usual()) {
    backend_.type(keys);
    // The result is the character of the key that ended the viewer, or an empty string if the file
    // could not be opened.
    return dispfile_host(screen_, path, args);
  }
  // What the screen showed while the viewer waited for its last key.
  std::string shown_row(int row) const {
    std::string text;
    for (int col = 0; col < screen::kCols; ++col)
      text += static_cast<char>(backend_.shown().at(row, col).ch);
    return text;
  }
  int shown_attr(int row, int col) const { return backend_.shown().at(row, col).attr; }

  table::Engine engine_;
  screen::HeadlessBackend backend_;
  // Built on backend_, which therefore has to be declared first; dir_ depends on tmp_ in the same
  // way.
  screen::Screen screen_;
  testkit::TempDir tmp_{"dispfile"};
  std::filesystem::path dir_ = tmp_.path();
};

TEST_F(DispfileTest, MissingFileReturnsEmptyAndLeavesTheScreenAlone) {
  screen_.say(3, 3, "before");
  const screen::CellBuffer before = screen_.cells();
  backend_.type("{Esc}");
  EXPECT_EQ(dispfile_host(screen_, (dir_ / "NOFILE.TXT").string(), usual()), "");
  EXPECT_EQ(screen_.cells(), before);
  // The queued Esc is still there, so the viewer returned before its key loop.
  EXPECT_EQ(backend_.keys_left(), 1u);  // no key was read
}

TEST_F(DispfileTest, LongLineShiftsWithinTheLineWidth) {
  std::string line;
  for (int i = 1; i <= 100; ++i) line += static_cast<char>('A' + i % 26);
  const std::string path = write("LONG.TXT", line + "\r\nshort\r\n");
  EXPECT_EQ(view(path, "{Right}{Esc}"), "\x1b");
  // One Right shifts by the step of 5, so the row starts at the sixth character.
  EXPECT_EQ(shown_row(0), line.substr(5, 80));
  view(path, "{End}{Right}{Right}{Esc}");
  // End goes to the last useful shift, 90 - 80 = 10, although the line has 100 characters; the two
  // Rights after it change nothing.
  EXPECT_EQ(shown_row(0), line.substr(10, 80));  // characters 11 to 90, no further
  // All rows shift together: "short" has 5 characters and is wholly out of sight at a shift of 10.
  EXPECT_EQ(shown_row(1), std::string(80, ' '));
  view(path, "{End}{Home}{Esc}");
  EXPECT_EQ(shown_row(0), line.substr(0, 80));
}

TEST_F(DispfileTest, WindowInNormalColourWithTheBarOnTheCurrentLine) {
  const std::string path = write("TWO.TXT", "one\r\ntwo\r\n");
  screen_.say(24, 0, "help line");
  view(path, "{Down}{Esc}");
  EXPECT_EQ(shown_attr(0, 0), 23);
  EXPECT_EQ(shown_attr(1, 0), 31);  // bar moved to the second line
  EXPECT_EQ(shown_attr(1, 79), 31);
  // Row 23 is the last row of the window, which is filled in the normal colour even where the file
  // has no lines.
  EXPECT_EQ(shown_attr(23, 40), 23);
  EXPECT_EQ(shown_row(24).substr(0, 9), "help line");     // outside the window: untouched
  EXPECT_EQ(screen_.attribute_at(1, 0), 23);              // bar painted back on leaving
  EXPECT_EQ(screen_.row_text(22), std::string(80, ' '));  // below the file's end
}

TEST_F(DispfileTest, NoBarLeavesEveryRowInTheNormalColour) {
  std::string bytes;
  for (int i = 1; i <= 40; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  const std::string path = write("MANY.TXT", bytes);
  DispfileArgs args = usual();
  args.no_bar = true;
  view(path, "{Down}{Esc}", args);
  EXPECT_EQ(shown_attr(0, 0), 23);
  EXPECT_EQ(shown_row(0).substr(0, 7), "line 2 ");  // Down scrolled at once
}

TEST_F(DispfileTest, PagesAndJumpsThroughAFileLargerThanItsReadWindow) {
  std::string bytes;
  for (int i = 1; i <= 1000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  const std::string path = write("BIG.TXT", bytes);  // about 11 KB
  view(path, "{PgDn}{PgDn}{Esc}");
  // A page is the window's 24 rows: 1 + 24 + 24 = 49.
  EXPECT_EQ(shown_row(0).substr(0, 8), "line 49 ");
  view(path, "{CtrlPgDn}{Esc}");
  EXPECT_EQ(shown_row(0).substr(0, 9), "line 977 ");
  EXPECT_EQ(shown_row(23).substr(0, 10), "line 1000 ");
  EXPECT_EQ(shown_attr(23, 0), 31);  // bar on the bottom row
  view(path, "{CtrlPgDn}{PgUp}{Esc}");
  EXPECT_EQ(shown_row(0).substr(0, 9), "line 953 ");
  view(path, "{CtrlPgDn}{CtrlPgUp}{Esc}");
  EXPECT_EQ(shown_row(0).substr(0, 7), "line 1 ");
  EXPECT_EQ(shown_attr(0, 0), 31);
}

TEST_F(DispfileTest, LastLineWithoutCarriageReturnIsShown) {
  const std::string path = write("NOCR.TXT", "first\r\nlast");
  view(path, "{Esc}");
  EXPECT_EQ(shown_row(1).substr(0, 5), "last ");
}

TEST_F(DispfileTest, EmptyFileShowsAnEmptyWindow) {
  screen_.say(5, 5, "old text");
  const std::string path = write("EMPTY.TXT", "");
  EXPECT_EQ(view(path, "{PgDn}{Down}{CtrlPgDn}{Esc}"), "\x1b");
  // Moving in an empty file does nothing, but the window is still cleared, so the old text is
  // gone.
  EXPECT_EQ(screen_.row_text(5), std::string(80, ' '));
  EXPECT_EQ(screen_.attribute_at(5, 5), 23);
}

TEST_F(DispfileTest, ExitKeysEnterAndUnmappedKeys) {
  const std::string path = write("KEYS.TXT", "text\r\n");
  DispfileArgs args = usual();
  args.exit_keys = "q\x84";  // q and Ctrl+PgUp's viewer code end it too
  // The x is neither an exit key nor a movement: it is read and dropped, and the viewer goes on to
  // q.
  EXPECT_EQ(view(path, "xq", args), "q");
  // Enter ends the viewer although exit_keys does not list it.
  EXPECT_EQ(view(path, "{ShiftF1}{Enter}", args), "\r");  // Shift+F1 has code 0: ignored
  // An exit key wins over its movement: Ctrl+PgUp returns its code here instead of jumping to the
  // start of the file.
  EXPECT_EQ(view(path, "{CtrlPgUp}", args), "\x84");
  EXPECT_EQ(backend_.keys_left(), 0u);
}

TEST_F(DispfileTest, StartLineMovesTheBarDown) {
  std::string bytes;
  for (int i = 1; i <= 10; ++i) bytes += 'L' + std::to_string(i) + "\r\n";
  const std::string path = write("START.TXT", bytes);
  DispfileArgs args = usual();
  args.top = 2;
  args.bottom = 4;
  args.start_line = 3;
  view(path, "{Esc}", args);
  EXPECT_EQ(shown_attr(4, 0), 31);
  EXPECT_EQ(shown_row(2).substr(0, 3), "L1 ");
}

}  // namespace
}  // namespace tarnix::services
