/*
 * Paints the list view into a grid of character cells and hands the whole grid to the terminal
 * backend. `draw` rebuilds each frame from the view state, the search's answer and the marks,
 * taking product texts from the catalog by record number. The parts share the grid, the layout and
 * three colour attributes, so `resized` has to run after the terminal changes size and before the
 * next `draw`. `choose` runs a key loop of its own and paints its list over whatever the grid held
 * last.
 */
#include "browse/list_screen.h"

#include <algorithm>
#include <exception>

#include "browse/grid_text.h"
#include "browse/list_keys.h"
#include "operations/network.h"
#include "platform/screen/colour.h"
#include "platform/screen/keys.h"
#include "platform/screen/memo_line.h"
#include "platform/screen/screen.h"
#include "program/program_run.h"

namespace tarnix::browse {
namespace {

namespace key = screen::key;

// Applies the colour text held in the program variable to a default setting, and keeps only the
// standard attribute of the result.
std::uint8_t attribute_of(startup::ProgramRun& run, std::string_view variable) {
  return screen::apply_colour_text(run.text(variable), screen::ColourSetting{}).standard;
}

// "19930105" as the record screen shows dates: 01/05/93.
std::string shown_date(std::string_view raw) {
  // A short or blank field gives an empty date picture; the length test also keeps the `substr`
  // calls below within the text.
  if (raw.size() < 8 || raw[0] == ' ') return "  /  /  ";
  return std::string(raw.substr(4, 2)) + "/" + std::string(raw.substr(6, 2)) + "/" +
         std::string(raw.substr(2, 2));
}

// Empty parts are skipped together with their separator, so a product with blank fields shows no
// doubled commas or blanks.
std::string joined(std::initializer_list<std::string_view> parts, std::string_view between) {
  std::string out;
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += between;
    out += part;
  }
  return out;
}

const char* sort_name(SortBy sort) {
  switch (sort) {
    case SortBy::Relevance:
      return "best match";
    case SortBy::Name:
      return "name";
    case SortBy::Vendor:
      return "vendor";
    case SortBy::Type:
      return "type";
    case SortBy::Year:
      return "year";
    case SortBy::Disk:
      return "disk";
    case SortBy::RecentlyAdded:
      return "recently added";
  }
  return "";
}

}  // namespace

ListScreen::ListScreen(startup::ProgramRun& run, const query::Catalog& catalog)
    : run_(run), catalog_(catalog) {
  normal_ = attribute_of(run, "NORM");
  high_ = attribute_of(run, "HI");
  bar_ = attribute_of(run, "REVERSE");
  // If both variables give the same attribute, the highlighted row would look like the others, so
  // another one is used for the bar.
  if (bar_ == normal_) bar_ = 0x70;
  resized();
}

// The layout is never smaller than 80 x 24, but the grid is cut to the real terminal. On a smaller
// terminal, positions from the layout can therefore lie beyond the grid's edge.
void ListScreen::resized() {
  const auto [rows, cols] = run_.screen.backend().size();
  layout_ = lay_out(rows, cols);
  grid_.resize(std::min(rows, layout_.rows), std::min(cols, layout_.cols));
}

// The blanks between columns and the two mark columns belong to no sort and give nullopt. At 80
// columns the name covers 4 to 32 and the vendor starts at 34, so a click on 33 sorts nothing.
std::optional<SortBy> ListScreen::column_at(int col) const {
  const struct {
    const ColumnSpan* span;
    SortBy sort;
  } columns[] = {{&layout_.name, SortBy::Name},
                 {&layout_.vendor, SortBy::Vendor},
                 {&layout_.type, SortBy::Type},
                 {&layout_.year, SortBy::Year},
                 {&layout_.disk, SortBy::Disk}};
  for (const auto& c : columns) {
    if (col >= c.span->col && col < c.span->col + c.span->width) return c.sort;
  }
  return std::nullopt;
}

// `state` is not const because `draw_results` moves `state.top` to keep the highlighted row in
// view. The query line also sets the cursor position that `show` uses at the end.
void ListScreen::draw(ViewState& state, const Answer& answer, const query::Marks& marks) {
  // Clearing each cell first lets the parts below write only what they have; rows without a result
  // stay blank.
  for (auto& cell : grid_.cells) cell = screen::Cell{' ', normal_};
  draw_query_line(state, answer);
  draw_heading(state);
  draw_results(state, answer, marks);
  draw_preview(state, answer);
  draw_key_line(state);
  show(cursor_row_, cursor_col_);
}

void ListScreen::draw_query_line(const ViewState& state, const Answer& answer) {
  const ListLayout& l = layout_;
  put_text(grid_, l.query_row, 0, 6, "Find: ", high_);
  const int room = l.cols - 6 - 28;
  const std::size_t caret = std::min(state.caret, state.query.size());
  // A long query scrolls so that the caret stays inside the field. At 80 columns the room is 46: a
  // caret at 50 gives `first` 5 and puts the cursor in column 51, the field's last.
  const std::size_t first = caret > static_cast<std::size_t>(room - 1) ? caret - (room - 1) : 0;
  put_text(grid_, l.query_row, 6, room, std::string_view(state.query).substr(first), normal_);
  cursor_row_ = l.query_row;
  cursor_col_ = 6 + static_cast<int>(caret - first);
  // While the search goes on, the count is of the rows already in their place, not a total.
  std::string status = std::to_string(answer.hits.size()) + " found";
  if (!answer.complete) status = "searching... " + std::to_string(answer.hits.size()) + " so far";
  // A problem takes the place of the count, whether or not the search has ended.
  if (!state.problem.empty()) status = state.problem;
  put_text(grid_, l.query_row, l.cols - 28, 28,
           std::string(28 - std::min<std::size_t>(28, status.size()), ' ') + status, high_);
}

void ListScreen::draw_heading(const ViewState& state) {
  const ListLayout& l = layout_;
  fill_row(grid_, l.heading_row, high_);
  // The arrow follows the heading's word; where the word fills the column (Year, Dsk) it
  // stands in the blank after it.
  const auto heading = [&](const ColumnSpan& span, std::string_view text, SortBy sort) {
    put_text(grid_, l.heading_row, span.col, span.width, text, high_);
    // Relevance and recently added have no column of their own, so under those sorts no heading
    // gets an arrow.
    if (state.sort != sort) return;
    const int at = span.col + std::min(span.width, static_cast<int>(text.size()));
    put_text(grid_, l.heading_row, at, 1, state.descending ? "\x1F" : "\x1E", high_);
  };
  put_text(grid_, l.heading_row, l.installed.col, 1, "I", high_);
  put_text(grid_, l.heading_row, l.favourite.col, 1, "*", high_);
  heading(l.name, "Name", SortBy::Name);
  heading(l.vendor, "Vendor", SortBy::Vendor);
  heading(l.type, "Type", SortBy::Type);
  heading(l.year, "Year", SortBy::Year);
  heading(l.disk, "Dsk", SortBy::Disk);
}

void ListScreen::draw_results(ViewState& state, const Answer& answer, const query::Marks& marks) {
  const ListLayout& l = layout_;
  const int before = rows_before_list(answer);
  if (before > 0) {
    put_text(grid_, l.first_list_row, 0, l.cols, "No exact match; within one typing error:", high_);
  }
  // At least one row is kept, so that the lower bound of the clamp below cannot exceed the upper
  // one, which `std::clamp` requires.
  const long rows = std::max(1, l.list_rows - before);
  // Scrolls no further than needed to show the highlighted row. With 10 rows, `top` 0 and
  // `selected` 14, the lower bound is 5, so `top` becomes 5 and the row is drawn last.
  state.top = std::clamp(state.top, std::max(0L, state.selected - rows + 1), state.selected);
  for (long i = 0; i < rows; ++i) {
    const long place = state.top + i;
    if (place >= static_cast<long>(answer.hits.size())) break;
    const std::uint32_t recno = answer.hits[static_cast<std::size_t>(place)].recno;
    const int row = l.first_list_row + before + static_cast<int>(i);
    const std::uint8_t attr = place == state.selected ? bar_ : normal_;
    fill_row(grid_, row, attr);
    // Both sets of marks are looked up by the key made from the File column, not by record number.
    const std::string mark = query::mark_key(catalog_.text(recno, query::Column::File));
    put_text(grid_, row, l.installed.col, 1, marks.installed.contains(mark) ? "+" : "", attr);
    put_text(grid_, row, l.favourite.col, 1, marks.favourites.contains(mark) ? "*" : "", attr);
    put_text(grid_, row, l.name.col, l.name.width, catalog_.text(recno, query::Column::Name), attr);
    put_text(grid_, row, l.vendor.col, l.vendor.width, catalog_.text(recno, query::Column::Vendor),
             attr);
    put_text(grid_, row, l.type.col, l.type.width, catalog_.text(recno, query::Column::Type), attr);
    const std::string_view reldate = catalog_.reldate(recno);
    put_text(grid_, row, l.year.col, 4, reldate.substr(0, 4), attr);
    const int disk = catalog_.disk(recno);
    // A disk number of zero or less is shown as blank; others are padded on the left, so that 7
    // lines up under the units of 12.
    const std::string disk_text = disk > 0 ? std::to_string(disk) : "";
    put_text(grid_, row, l.disk.col, 3,
             std::string(3 - std::min<std::size_t>(3, disk_text.size()), ' ') + disk_text, attr);
    // Drawn after the installed mark and in the same column, so for a deleted product the "x"
    // replaces the "+".
    if (catalog_.deleted(recno)) put_text(grid_, row, l.installed.col, 1, "x", attr);
  }
  // Waits for the complete answer, as an empty one may still get hits while the search goes on.
  if (answer.hits.empty() && answer.complete) {
    put_text(grid_, l.first_list_row + before, 2, l.cols - 2,
             answer.error.empty() ? "Nothing matches." : answer.error, normal_);
  }
}

void ListScreen::draw_preview(const ViewState& state, const Answer& answer) {
  const ListLayout& l = layout_;
  fill_row(grid_, l.preview_row, high_, 0xC4);  // a line of ─
  // Without a highlighted hit, as in an empty answer, only the separator line is drawn.
  if (state.selected >= static_cast<long>(answer.hits.size())) return;
  const std::uint32_t recno = answer.hits[static_cast<std::size_t>(state.selected)].recno;
  using query::Column;
  const auto text = [&](Column c) { return catalog_.text(recno, c); };
  std::vector<std::string> lines;
  lines.push_back(joined({text(Column::Name), text(Column::Vendor)}, " \xC4 "));
  lines.push_back(joined({text(Column::Address1), text(Column::Address2), text(Column::Address3),
                          text(Column::Country), text(Column::Phones)},
                         ", "));
  // Blank fields are left out; on a narrow terminal the facts are set one blank apart.
  const auto labelled = [](std::string_view label, std::string_view value) {
    return value.empty() ? std::string() : std::string(label) + " " + std::string(value);
  };
  const std::string file = labelled("File", text(Column::File));
  const std::string type = labelled("Type", text(Column::Type));
  const std::string price = labelled("Price", text(Column::Price));
  const std::string released = "Released " + shown_date(catalog_.reldate(recno));
  const std::string updated = "Updated " + shown_date(catalog_.adddate(recno));
  // The two dates have their labels even when blank, so unlike the other facts they are never left
  // out.
  std::string facts = joined({file, type, price, released, updated}, "  ");
  if (static_cast<int>(facts.size()) > l.cols - 2) {
    facts = joined({file, type, price, released, updated}, " ");
  }
  lines.push_back(facts);
  lines.push_back("Text files: " + std::string(text(Column::Docfile)));
  // Products run without the network unless the user allowed it (tarnix network).
  if (operations::network_allowed(run_, query::mark_key(text(Column::File))))
    lines.back() += "  (may use the network)";
  // A description that cannot be read costs only its own lines; the rest of the preview is still
  // drawn.
  try {
    for (const std::string& line :
         screen::memo_lines(text(Column::Description), l.cols - 2, 4, true)) {
      lines.push_back(line);
    }
  } catch (const std::exception&) {
    lines.push_back("(the description cannot be read)");
  }
  put_text(grid_, l.preview_row, 2,
           std::min<int>(l.cols - 4, static_cast<int>(lines[0].size()) + 2), " " + lines[0] + " ",
           high_);
  // Starts at 1 because the title already stands in the separator. Lines beyond the height of the
  // preview are dropped.
  for (int i = 1; i <= l.preview_rows && static_cast<std::size_t>(i) < lines.size(); ++i) {
    put_text(grid_, l.preview_row + i, 1, l.cols - 2, lines[static_cast<std::size_t>(i)],
             i == 3 ? high_ : normal_);
  }
}

void ListScreen::draw_key_line(const ViewState& state) {
  const ListLayout& l = layout_;
  fill_row(grid_, l.key_row, bar_);
  std::string right = std::string("by ") + sort_name(state.sort);
  if (state.installed_only) right += " [installed]";
  if (state.favourites_only) right += " [favourites]";
  // The sort and filter words are measured first and the keys get what is left, less two blanks.
  // "by best match" takes 13 of 80 columns, which leaves 65.
  const int room = l.cols - static_cast<int>(right.size()) - 2;
  // A message hides the key hints for as long as the state holds one.
  std::string keys = state.message.empty() ? key_line(room) : state.message;
  put_text(grid_, l.key_row, 0, room, keys, bar_);
  put_text(grid_, l.key_row, l.cols - static_cast<int>(right.size()),
           static_cast<int>(right.size()), right, bar_);
}

void ListScreen::show(int cursor_row, int cursor_col) {
  run_.screen.backend().flush_grid(grid_, screen::CursorState{cursor_row, cursor_col, true});
}

// Blocks until a key ends the choice: Enter gives the index of the highlighted item, Esc gives
// nullopt. The list stays in the grid afterwards, until the next `draw` clears it.
std::optional<std::size_t> ListScreen::choose(const std::vector<std::string>& items,
                                              const std::string& title) {
  // A single item needs no choice and is returned without drawing or reading a key.
  if (items.size() == 1) return 0;
  std::size_t selected = 0;
  // Two rows fewer than the result list, for the row skipped above the title and the title itself,
  // so the items end above the preview.
  const int height = static_cast<int>(std::min<std::size_t>(
      items.size(), static_cast<std::size_t>(std::max(1, layout_.list_rows - 2))));
  const int width = 60;
  const int top = layout_.first_list_row + 1, left = (layout_.cols - width) / 2;
  for (;;) {
    put_text(grid_, top, left, width, " " + title + ": Enter shows a text file, Esc returns", bar_);
    // Keeps the highlighted item on the last line once it passes the height: with 10 lines and
    // item 12 selected, the first one shown is 3.
    const std::size_t first =
        selected >= static_cast<std::size_t>(height) ? selected - height + 1 : 0;
    for (int i = 0; i < height; ++i) {
      const std::size_t at = first + static_cast<std::size_t>(i);
      const std::string item = at < items.size() ? "  " + items[at] : "";
      put_text(grid_, top + 1 + i, left, width, item, at == selected ? bar_ : high_);
    }
    show(top + 1 + static_cast<int>(selected - first), left);
    const auto pressed = run_.screen.backend().read_key(std::nullopt);
    if (!pressed) continue;
    const int code = pressed->code;
    if (code == key::Esc) return std::nullopt;
    if (code == key::Enter) return selected;
    if ((code == key::Up || code == key::WheelUp) && selected > 0) --selected;
    if ((code == key::Down || code == key::WheelDown) && selected + 1 < items.size()) ++selected;
    // The position and height were worked out from the old layout, so a resize ends the choice as
    // Esc does.
    if (code == key::Resize) return std::nullopt;
  }
}

}  // namespace tarnix::browse
