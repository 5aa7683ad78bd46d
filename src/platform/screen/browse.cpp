/*
 * Shows table records as the rows of a grid and moves the record pointer by key. After compiling
 * the columns and drawing the headings once, it loops over drawing the window, reading a key and
 * moving. The position is kept as current_, the highlighted record, and row_, its row in the
 * window; the top record is worked out from these at each drawing. Drawing steps the engine's own
 * pointer through the window, so it is put back on current_ afterwards.
 */
#include "platform/screen/browse.h"

#include <algorithm>
#include <cstdio>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"

namespace tarnix::screen {
namespace {

constexpr char kColumnBar = '\xB3';    // │ between columns
constexpr char kHeadingLine = '\xCD';  // ═ under the headings
constexpr char kHeadingJoin = '\xD1';  // ╤ where a column bar meets it

struct Column {
  table::Expression expression;
  std::string heading;
  int width = 0;
  int decimals = 0;
  char type = 'C';
};

// Numbers are right-aligned to the column's width: 3.5 with width 6 and 2 decimals gives "  3.50".
// Other types come back unpadded, and draw_row() fills them up with blanks.
std::string value_text(const table::Value& value, const Column& column) {
  switch (value.type()) {
    case 'N': {
      char text[64];
      std::snprintf(text, sizeof text, "%*.*f", column.width, column.decimals, value.as_number());
      return text;
    }
    case 'D':
      return table::format_mmddyy(value.as_date());
    case 'L':
      return value.as_logical() ? "T" : "F";
    default:
      return value.as_text();
  }
}

class BrowseRun {
 public:
  BrowseRun(Screen& screen, table::Engine& engine, const BrowseGrid& grid);
  void run();

 private:
  void make_columns();
  void size_column(Column& column, const std::string& text);
  void draw_headings();
  void draw_rows();
  void draw_row(int screen_row, bool highlighted, bool blank);
  void move(int code);
  void find_top();

  Screen& screen_;
  table::Engine& engine_;
  const BrowseGrid& grid_;
  std::vector<Column> columns_;
  int data_top_ = 0;
  int height_ = 1;
  std::uint32_t current_ = 0;
  std::uint32_t top_record_ = 0;
  int row_ = 0;
};

BrowseRun::BrowseRun(Screen& screen, table::Engine& engine, const BrowseGrid& grid)
    : screen_(screen), engine_(engine), grid_(grid) {
  // Two rows go to the headings and their line. With top 1 and bottom 22 the data starts on row 3
  // and height_ is 22 - 3 + 1 = 20.
  data_top_ = grid.top + 2;
  height_ = std::max(grid.bottom - data_top_ + 1, 1);
}

// Only ever widens: a field of width 4 under a 12-letter heading gets 12.
void BrowseRun::size_column(Column& column, const std::string& text) {
  column.width = std::max<int>(static_cast<int>(column.heading.size()), column.width);
  column.width = std::max<int>(static_cast<int>(text.size()), column.width);
}

// Compiles the columns and takes their widths from the field definitions or the first record.
void BrowseRun::make_columns() {
  const auto fields = engine_.fields();
  for (std::size_t i = 0; i < grid_.columns.size(); ++i) {
    Column column;
    column.expression = engine_.compile(grid_.columns[i]);
    column.heading = i < grid_.headings.size() ? grid_.headings[i] : grid_.columns[i];
    // Stays 10 for an expression that is not a plain field name, unless its heading or first value
    // is longer.
    column.width = 10;
    for (const auto& field : fields) {
      if (table::MemoryVariables::normalize(grid_.columns[i]) == field.name) {
        // A date takes 8 characters, as in MM/DD/YY, whatever width the field has in the table.
        column.width = field.type == 'D' ? 8 : field.width;
        column.decimals = field.decimals;
      }
    }
    // At end of file there is no record to evaluate; the call after this one still makes room for
    // the heading.
    if (!engine_.eof()) size_column(column, value_text(column.expression.evaluate(), column));
    size_column(column, "");
    columns_.push_back(std::move(column));
  }
}

void BrowseRun::draw_headings() {
  std::string heading;
  std::string line;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) {
      // Both separators are three characters wide, so each join falls exactly under its column
      // bar.
      heading += std::string(" ") + kColumnBar + " ";
      line += std::string(1, kHeadingLine) + kHeadingJoin + kHeadingLine;
    }
    std::string text = columns_[i].heading;
    text.resize(static_cast<std::size_t>(columns_[i].width), ' ');
    heading += text;
    line += std::string(static_cast<std::size_t>(columns_[i].width), kHeadingLine);
  }
  const auto width = static_cast<std::size_t>(grid_.right - grid_.left + 1);
  heading.resize(width, ' ');
  line.resize(width, kHeadingLine);
  screen_.say(grid_.top, grid_.left, heading);
  screen_.say(grid_.top + 1, grid_.left, line);
}

void BrowseRun::draw_row(int screen_row, bool highlighted, bool blank) {
  std::string text;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) text += std::string(" ") + kColumnBar + " ";
    std::string cell = blank ? "" : value_text(columns_[i].expression.evaluate(), columns_[i]);
    // Widths come from the first record at most, so a longer value further down is cut here to
    // keep the bars aligned.
    cell.resize(static_cast<std::size_t>(columns_[i].width), ' ');
    text += cell;
  }
  text.resize(static_cast<std::size_t>(grid_.right - grid_.left + 1), ' ');
  screen_.say_in(screen_row, grid_.left, text,
                 highlighted ? screen_.enhanced() : screen_.standard());
}

void BrowseRun::draw_rows() {
  // Must come first: it may lower row_, which decides below which row is highlighted.
  find_top();
  engine_.go_to(top_record_);
  for (int r = 0; r < height_; ++r) {
    const bool blank = engine_.eof();
    draw_row(data_top_ + r, !blank && r == row_, blank);
    // Once past the last record the pointer stays put, and the remaining rows are drawn blank.
    if (!blank) engine_.skip(1);
  }
  engine_.go_to(current_);
  screen_.move_to(data_top_ + row_, grid_.left);
}

// The record at the top of the window: `row_` records above the current one, fewer at the top.
void BrowseRun::find_top() {
  engine_.go_to(current_);
  int steps = 0;
  while (steps < row_) {
    engine_.skip(-1);
    if (engine_.bof()) break;
    ++steps;
  }
  // With row_ at 5 but only two records above, the third skip hits the beginning and row_ becomes
  // 2, so the window starts on the first record.
  row_ = steps;
  top_record_ = engine_.recno();
  engine_.go_to(current_);
}

void BrowseRun::move(int code) {
  engine_.go_to(current_);
  switch (code) {
    case key::Down:
      engine_.skip(1);
      // On the last row the bar stays and the window scrolls instead: with 20 rows, row_ stops at
      // 19.
      if (!engine_.eof()) row_ = std::min(row_ + 1, height_ - 1);
      break;
    case key::Up:
      engine_.skip(-1);
      if (!engine_.bof()) row_ = std::max(row_ - 1, 0);
      break;
    case key::PgDn:
      engine_.skip(height_);
      // Past the end: the last page, with the bar on the last record.
      if (engine_.eof()) row_ = height_ - 1;
      break;
    case key::PgUp:
      engine_.skip(-height_);
      break;
    case key::Home:
    case key::CtrlPgUp:
      engine_.go_top();
      row_ = 0;
      break;
    case key::End:
    case key::CtrlPgDn:
      engine_.go_bottom();
      // Asks for the last row; find_top() lowers it when there are too few records to fill the
      // window.
      row_ = height_ - 1;
      break;
    default:
      return;
  }
  // A move past the end comes back to the last record, so Down on that record changes nothing.
  if (engine_.eof()) engine_.go_bottom();
  if (engine_.bof()) row_ = 0;
  if (!engine_.eof()) current_ = engine_.recno();
}

void BrowseRun::run() {
  // If the pointer is still at end of file after this, there is nothing to show: run() draws one
  // blank row and reacts only to Enter and Esc.
  if (engine_.eof()) engine_.go_top();
  current_ = engine_.recno();
  make_columns();
  draw_headings();
  for (;;) {
    if (engine_.eof()) {
      draw_row(data_top_, false, true);
    } else {
      draw_rows();
    }
    const int code = screen_.keys().read_key().code;
    if (code == key::Enter || code == key::Esc) break;
    if (!engine_.eof()) move(code);
  }
  if (!engine_.eof()) engine_.go_to(current_);
}

}  // namespace

void browse(Screen& screen, table::Engine& engine, const BrowseGrid& grid) {
  BrowseRun(screen, engine, grid).run();
}

}  // namespace tarnix::screen
