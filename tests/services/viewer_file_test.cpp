// Line navigation of the viewer's file reader and the viewer's movements, on small files.
#include "services/viewer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/viewer_view.h"
#include "testkit/temp_dir.h"

namespace tarnix::services {
namespace {

// Puts the given bytes into a file of its own. The path is built from dir_, so dir_ must stay
// declared first; both are ready before the constructor's body writes.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string path() const { return path_.string(); }

 private:
  testkit::TempDir dir_{"tarnix-viewer"};
  std::filesystem::path path_ = dir_ / "VIEWED.TXT";
};

// Walks by byte offsets: each line is known by the offset where it starts, and has_line ends the
// loop at the end of the file. For "A\r\nB" the lines start at 0 and 3. The 255 limits the text
// returned, not the step to the next line.
std::vector<std::string> all_lines(ViewerFile& file) {
  std::vector<std::string> lines;
  for (std::int64_t at = 0; file.has_line(at); at = file.next_line(at)) {
    lines.push_back(file.line_text(at, 255));
  }
  return lines;
}

// Walks from the last line to offset 0 and inserts each text at the front, so the result is in
// file order and can be compared with the forward walk.
std::vector<std::string> all_lines_backwards(ViewerFile& file) {
  std::vector<std::string> lines;
  // An empty file has no last line to start from.
  if (file.size() == 0) return lines;
  std::int64_t at = file.last_line();
  for (;;) {
    lines.insert(lines.begin(), file.line_text(at, 255));
    // Tested after the line is added, so that the first line is included and previous_line is not
    // asked for a line before it.
    if (at == 0) break;
    at = file.previous_line(at);
  }
  return lines;
}

struct LineCase {
  const char* bytes;
  std::vector<std::string> lines;
};

// CR LF, a lone CR and a lone LF each end one line, and an ending at the end of the file does not
// begin another. In "A\r\r\nB" the first CR ends A, and the CR LF after it ends an empty line.
// Going backwards must group the same bytes the same way, or the viewer would show other lines
// after paging up.
TEST(ViewerFile, SplitsLinesTheSameForwardAndBackward) {
  const std::vector<LineCase> cases = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},  // last line without an ending is still shown
      {"\r\n", {""}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\nB\n", {"A", "B"}},  // host text files with bare line feeds
      {"A\rB\r", {"A", "B"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"\tT\x1a\r\n", {"\tT\x1a"}},  // control characters stay as they are
  };
  for (const auto& c : cases) {
    TempFile temp(c.bytes);
    auto file = ViewerFile::open(temp.path());
    ASSERT_TRUE(file) << c.bytes;
    EXPECT_EQ(all_lines(*file), c.lines) << "forward: " << c.bytes;
    EXPECT_EQ(all_lines_backwards(*file), c.lines) << "backward: " << c.bytes;
  }
}

TEST(ViewerFile, LinesAcrossBlockBoundariesAndLongerThanABlock) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 500; ++i) {
    // Lengths run from 0 to 36 and repeat, so line endings fall at shifting offsets over about 10
    // KB and the block boundaries meet lines in different places.
    expected.push_back(std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26));
    bytes += expected.back() + "\r\n";
  }
  expected.push_back(std::string(9000, 'L'));  // longer than two read blocks
  bytes += expected.back() + "\r\nend\r\n";
  // A short line after the long one shows that navigation passes all 9000 characters and does not
  // stop at the 255 that are returned.
  expected.push_back("end");
  TempFile temp(bytes);
  auto file = ViewerFile::open(temp.path());
  ASSERT_TRUE(file);
  std::vector<std::string> cut = expected;
  // Both walks return at most 255 characters a line, so the expected lines are cut alike.
  for (auto& line : cut) line.resize(std::min<std::size_t>(line.size(), 255));
  EXPECT_EQ(all_lines(*file), cut);
  EXPECT_EQ(all_lines_backwards(*file), cut);
}

TEST(ViewerFile, MissingFileOrDirectoryDoesNotOpen) {
  EXPECT_FALSE(ViewerFile::open("/nonexistent/file.txt"));
  // An existing directory is refused just like a missing file.
  EXPECT_FALSE(ViewerFile::open(std::filesystem::temp_directory_path().string()));
}

// A file of `count` lines "L1".."Lcount".
std::string numbered_lines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += 'L' + std::to_string(i) + "\r\n";
  return bytes;
}

// Rows are padded with blanks to the window's width. Cutting at the first blank allows an exact
// comparison, so that L1 is not taken for L10.
std::string first_word(ViewerView& view, int row) {
  std::string text = view.row_text(row);
  return text.substr(0, text.find(' '));
}

class ViewerViewTest : public ::testing::Test {
 protected:
  // Sets up file, reader and view in that order, since each needs the one before. A second call
  // within a test replaces all three, and the new view starts again with its own bar and offset.
  void open(const std::string& bytes, ViewerGeometry geometry) {
    temp_ = std::make_unique<TempFile>(bytes);
    file_ = ViewerFile::open(temp_->path());
    ASSERT_TRUE(file_);
    view_ = std::make_unique<ViewerView>(*file_, geometry);
  }
  ViewerView& view() { return *view_; }

 private:
  // Members are destroyed in reverse order, so the view goes before the reader it was built on,
  // and the reader before the file.
  std::unique_ptr<TempFile> temp_;
  std::optional<ViewerFile> file_;
  std::unique_ptr<ViewerView> view_;
};

TEST_F(ViewerViewTest, LongLineShiftsToItsLastVisibleCharacterAndNoFurther) {
  std::string line;
  for (int i = 1; i <= 100; ++i) line += static_cast<char>('0' + i % 10);
  open(line + "\r\n", {.height = 24, .width = 80, .step = 5, .line_width = 90});
  EXPECT_EQ(view().row_text(0), line.substr(0, 80));
  view().act(screen::viewer_key::End);
  // Offsets count from 1: the last one is 90 - 80 + 1 = 11, which puts characters 11 to 90 in the
  // 80 columns.
  EXPECT_EQ(view().horizontal_offset(), 11);
  EXPECT_EQ(view().row_text(0), line.substr(10, 80));  // characters 11 to 90
  view().act(screen::viewer_key::Right);
  EXPECT_EQ(view().horizontal_offset(), 11);
  view().act(screen::viewer_key::Left);
  EXPECT_EQ(view().horizontal_offset(), 6);
  view().act(screen::viewer_key::CtrlLeft);
  EXPECT_EQ(view().horizontal_offset(), 1);
  view().act(screen::viewer_key::CtrlRight);
  // One key covers the way from 1 to 11, two steps of 5, and stops at the same limit as End.
  EXPECT_EQ(view().horizontal_offset(), 11);
  view().act(screen::viewer_key::Home);
  EXPECT_EQ(view().horizontal_offset(), 1);
}

TEST_F(ViewerViewTest, BarMovesThenTextScrollsAndStopsAtTheEnds) {
  open(numbered_lines(6), {.height = 3, .width = 10});
  view().act(screen::viewer_key::Up);  // at the file's start: nothing
  EXPECT_EQ(first_word(view(), 0), "L1");
  view().act(screen::viewer_key::Down);
  view().act(screen::viewer_key::Down);
  // Two Downs take the bar from row 0 to row 2 while the text stays; from here on Down has to
  // scroll.
  EXPECT_EQ(view().bar_row(), 2);
  EXPECT_EQ(first_word(view(), 0), "L1");
  for (int i = 0; i < 5; ++i) view().act(screen::viewer_key::Down);
  // Three of the five Downs scroll, from L1 to L4; the other two find L6 already on the bottom row
  // and do nothing.
  EXPECT_EQ(first_word(view(), 0), "L4");  // the last window, no further
  EXPECT_EQ(first_word(view(), 2), "L6");
  view().act(screen::viewer_key::Up);
  view().act(screen::viewer_key::Up);
  view().act(screen::viewer_key::Up);
  EXPECT_EQ(view().bar_row(), 0);
  // The first two Ups bring the bar from row 2 to row 0, and the third scrolls the text back from
  // L4 to L3.
  EXPECT_EQ(first_word(view(), 0), "L3");
}

TEST_F(ViewerViewTest, PagesOverAFileLargerThanItsReadBlocks) {
  open(numbered_lines(2000), {.height = 24, .width = 80});  // about 14 KB
  view().act(screen::viewer_key::Down);
  view().act(screen::viewer_key::PgDn);
  // A page is the window height, so L1 gives way to L1 + 24 = L25.
  EXPECT_EQ(first_word(view(), 0), "L25");
  EXPECT_EQ(view().bar_row(), 1);  // the bar keeps its row
  for (int i = 0; i < 100; ++i) view().act(screen::viewer_key::PgDn);
  // 100 pages would go far past the end; paging stops at the last full window, 2000 - 23 = 1977.
  EXPECT_EQ(first_word(view(), 0), "L1977");
  EXPECT_EQ(first_word(view(), 23), "L2000");
  view().act(screen::viewer_key::PgUp);
  EXPECT_EQ(first_word(view(), 0), "L1953");
  for (int i = 0; i < 100; ++i) view().act(screen::viewer_key::PgUp);
  EXPECT_EQ(first_word(view(), 0), "L1");
}

TEST_F(ViewerViewTest, CtrlPageKeysJumpToTheEndsAndResetTheOffset) {
  std::string bytes = numbered_lines(50) + std::string(120, 'x');  // no final line ending
  open(bytes, {.height = 10, .width = 80, .step = 5, .line_width = 90});
  // Shifts the text first, so that the offset of 1 below proves a reset.
  view().act(screen::viewer_key::Right);
  view().act(screen::viewer_key::CtrlPgDn);
  EXPECT_EQ(view().bar_row(), 9);
  EXPECT_EQ(view().horizontal_offset(), 1);
  EXPECT_EQ(first_word(view(), 0), "L42");
  EXPECT_EQ(view().row_text(9), std::string(80, 'x'));
  view().act(screen::viewer_key::CtrlPgUp);
  EXPECT_EQ(view().bar_row(), 0);
  EXPECT_EQ(first_word(view(), 0), "L1");
}

TEST_F(ViewerViewTest, ShortAndEmptyFilesShowBlankRows) {
  open("only\r\n", {.height = 5, .width = 8});
  EXPECT_EQ(view().row_text(0), "only    ");
  EXPECT_EQ(view().row_text(4), std::string(8, ' '));
  view().act(screen::viewer_key::CtrlPgDn);
  // A file shorter than the window has no later window to jump to, so its first line stays on row
  // 0.
  EXPECT_EQ(view().row_text(0), "only    ");
  open("", {.height = 5, .width = 8});
  EXPECT_EQ(view().row_text(0), std::string(8, ' '));
  view().act(screen::viewer_key::PgDn);
  view().act(screen::viewer_key::CtrlPgDn);
  // The movements also have to cope with a file that has no line at all: the rows stay blank.
  EXPECT_EQ(view().row_text(0), std::string(8, ' '));
}

TEST_F(ViewerViewTest, NoBarScrollsAtOnceAndStartLineMovesTheBar) {
  open(numbered_lines(10), {.height = 3, .width = 10, .no_bar = true});
  view().act(screen::viewer_key::Down);
  // Without a bar there is no row to move through first, so a single Down already scrolls.
  EXPECT_EQ(first_word(view(), 0), "L2");
  view().act(screen::viewer_key::Up);
  EXPECT_EQ(first_word(view(), 0), "L1");
  open(numbered_lines(10), {.height = 3, .width = 10});
  view().start_at(5);  // two rows down, then two lines of scrolling
  EXPECT_EQ(view().bar_row(), 2);
  EXPECT_EQ(first_word(view(), 0), "L3");
}

}  // namespace
}  // namespace tarnix::services
