// Copying the visible records to a text file in fixed-column or delimited form.
#include "platform/table/atomic_file.h"
#include "platform/table/engine_state.h"

namespace tarnix::table {

namespace {

// Fields go out at their full stored width with no separator, so every line of a table has the
// same length. Memo fields are left out because their record bytes hold only a block pointer.
void fixed_columns(const DbfTable& t, std::uint32_t recno, std::string& line) {
  for (const Field& f : t.fields())
    if (f.type != 'M') line.append(t.raw(recno, f));
}

void delimited(const DbfTable& t, std::uint32_t recno, char delimiter, std::string& line) {
  bool first = true;
  for (const Field& f : t.fields()) {
    // Skipping before the comma is written keeps a memo field from leaving an empty column, even
    // when it comes first.
    if (f.type == 'M') continue;
    if (!first) line += ',';
    first = false;
    const std::string_view raw = t.raw(recno, f);
    switch (f.type) {
      case 'C':
        // Only trailing blanks and NULs go; leading blanks belong to the text and stay.
        line.append(1, delimiter).append(trim_right(raw)).append(1, delimiter);
        break;
      case 'L':
        line += parse_logical(raw) ? 'T' : 'F';
        break;
      default:
        // Numbers and dates are written unquoted as stored: "   12.50" becomes 12.50.
        line.append(trim_left(trim_right(raw)));
    }
  }
}

}  // namespace

std::uint32_t Engine::copy_to_text(std::string_view file, CopyFormat format, char delimiter) {
  Area& a = state_->open_current();
  const ResolvedFile target = resolve(file, ".TXT");
  AtomicFile out(target.host_path, target.shown_path, "COPY");
  std::string line;
  std::uint32_t lines = 0;
  // The moves honour filter and index order, and the area is left at EOF.
  for (go_top(); !a.cursor.eof; skip(1), ++lines) {
    line.clear();
    if (format == CopyFormat::Sdf)
      fixed_columns(*a.cursor.table, a.cursor.recno, line);
    else
      delimited(*a.cursor.table, a.cursor.recno, delimiter, line);
    line += "\r\n";
    out.write(line);
  }
  // The DOS end-of-file byte, not counted in the returned lines.
  out.write("\x1A");
  out.commit();
  return lines;
}

}  // namespace tarnix::table
