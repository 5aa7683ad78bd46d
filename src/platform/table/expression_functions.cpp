// The functions expressions may call; names of four letters or more may be cut short.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "platform/table/expression_nodes.h"

namespace tarnix::table::detail {

namespace {

// Texts made by SPACE and REPLICATE stay within the longest text a table field can hold.
constexpr double text_limit = 65535;

// The slot views the call's buffer rather than copying it. Call this once the buffer is complete,
// since later growth may move the bytes.
void set_text(Call& c, Slot& out) {
  out.type = 'C';
  out.text = c.buffer;
}
void set_number(Slot& out, double v) {
  out.type = 'N', out.number = v;
}
void set_logical(Slot& out, bool v) {
  out.type = 'L', out.logical = v;
}
void set_date(Slot& out, std::int32_t d) {
  out.type = 'D', out.date = d;
}

const Slot& text_arg(Call& c, std::size_t i) {
  const Slot& s = c.arg(i);
  expect(s, 'C');
  return s;
}

double number_arg(Call& c, std::size_t i) {
  const Slot& s = c.arg(i);
  expect(s, 'N');
  return s.number;
}

std::int32_t date_arg(Call& c, std::size_t i) {
  const Slot& s = c.arg(i);
  expect(s, 'D');
  return s.date;
}

// Fractions are cut off: 0.9 gives 0, 2.9 gives 2, and 1e9 is held to 65535. The bound comes
// before the cast because converting a double too large for the integer type is undefined.
std::size_t count_arg(Call& c, std::size_t i) {
  const double n = number_arg(c, i);
  return n < 1 ? 0 : static_cast<std::size_t>(std::min(n, text_limit));
}

void upper(Call& c, Slot& out) {
  c.buffer.clear();
  append_text(c.buffer, text_arg(c, 0).text, true);
  set_text(c, out);
}

void lower(Call& c, Slot& out) {
  c.buffer.assign(text_arg(c, 0).text);
  // Only the letters A to Z change ('A' is 65, 'a' is 97); other bytes, accented letters included,
  // stay as they are.
  for (char& ch : c.buffer)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  set_text(c, out);
}

void rtrim(Call& c, Slot& out) {
  out = text_arg(c, 0);
  // The view is narrowed and nothing is copied. For a text of blanks only, find_last_not_of gives
  // npos, and npos + 1 wraps to 0, which leaves an empty text.
  out.text = out.text.substr(0, out.text.find_last_not_of(' ') + 1);
}

void ltrim(Call& c, Slot& out) {
  out = text_arg(c, 0);
  const auto first = out.text.find_first_not_of(' ');
  // A text of blanks only needs its own case, as substr throws when told to start at npos.
  out.text = first == std::string_view::npos ? std::string_view() : out.text.substr(first);
}

void alltrim(Call& c, Slot& out) {
  // rtrim leaves its result in out, and the leading blanks are then cut from that.
  rtrim(c, out);
  const auto first = out.text.find_first_not_of(' ');
  out.text = first == std::string_view::npos ? std::string_view() : out.text.substr(first);
}

void substr(Call& c, Slot& out) {
  out = text_arg(c, 0);
  const double start = number_arg(c, 1);
  // Positions count from 1 for the caller: SUBSTR("ABCDE", 2, 3) gives from 1 and count 3, so
  // "BCD". A start below 1 is taken as 1 without shortening the count.
  const std::size_t from =
      start < 1 ? 0 : static_cast<std::size_t>(std::min(start - 1, text_limit));
  const std::size_t count = c.args.size() > 2 ? count_arg(c, 2) : std::string_view::npos;
  // A start beyond the end gives an empty text; std::string_view::substr would throw there.
  out.text = from >= out.text.size() ? std::string_view() : out.text.substr(from, count);
}

void left(Call& c, Slot& out) {
  out = text_arg(c, 0);
  out.text = out.text.substr(0, count_arg(c, 1));
}

void right(Call& c, Slot& out) {
  out = text_arg(c, 0);
  // Bounded by the length so the subtraction below cannot wrap. RIGHT("ABCDE", 2) starts at 5 - 2
  // = 3 and gives "DE".
  const std::size_t n = std::min(count_arg(c, 1), out.text.size());
  out.text = out.text.substr(out.text.size() - n);
}

void len(Call& c, Slot& out) {
  set_number(out, static_cast<double>(text_arg(c, 0).text.size()));
}

void space(Call& c, Slot& out) {
  c.buffer.assign(count_arg(c, 0), ' ');
  set_text(c, out);
}

void replicate(Call& c, Slot& out) {
  const std::string_view piece = text_arg(c, 0).text;
  const std::size_t times = count_arg(c, 1);
  c.buffer.clear();
  // Only whole pieces are added, so a result may end short of the limit: a piece of 2 bytes stops
  // at 65534. An empty piece adds nothing, and the bounded count still ends the loop.
  for (std::size_t i = 0; i < times && c.buffer.size() + piece.size() <= text_limit; ++i)
    c.buffer.append(piece);
  set_text(c, out);
}

// Right-aligned in `width` with `decimals` places; asterisks when it does not fit.
void format_number(std::string& buffer, double value, int width, int decimals) {
  // Halves round away from zero (2.5 gives 3), as the table's numbers are written.
  const double scale = std::pow(10.0, decimals);
  // snprintf commonly rounds an exact half to the even digit, hence the rounding beforehand: 0.125
  // with 2 decimals becomes 12.5, then 13, then 0.13. From 1e15 on, a scaled double has hardly any
  // digits left for a fraction, so the value is kept as it is.
  if (std::fabs(value * scale) < 1e15) value = std::round(value * scale) / scale;
  // The limits in str keep this large enough: 1e300 takes 301 digits, and a sign, a point and 15
  // decimals bring it to 318. Widening those limits means enlarging this array.
  char text[400];
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (length < 0 || length > width) {
    buffer.assign(static_cast<std::size_t>(width), '*');
    return;
  }
  buffer.assign(static_cast<std::size_t>(width - length), ' ')
      .append(text, static_cast<std::size_t>(length));
}

void str(Call& c, Slot& out) {
  const double value = number_arg(c, 0);
  // Width is 10 and decimals 0 when not given. Both are clamped before the cast, so STR(5, 0) gets
  // a width of 1.
  const int width =
      c.args.size() > 1 ? static_cast<int>(std::clamp(number_arg(c, 1), 1.0, 255.0)) : 10;
  const int decimals =
      c.args.size() > 2 ? static_cast<int>(std::clamp(number_arg(c, 2), 0.0, 15.0)) : 0;
  // Infinities, NaN and huge values never reach format_number; they fill the width with asterisks
  // like a number that does not fit.
  if (!std::isfinite(value) || std::fabs(value) > 1e300)
    c.buffer.assign(static_cast<std::size_t>(width), '*');
  else
    format_number(c.buffer, value, width, decimals);
  set_text(c, out);
}

void val(Call& c, Slot& out) {
  std::string_view text = text_arg(c, 0).text;
  // For a text of blanks only the search gives npos, and the minimum turns that into the text's
  // size, leaving an empty view.
  text = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  // std::from_chars accepts a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  // Reading stops at the first character that does not belong to the number, so "12AB" gives 12.
  // When no number can be read, value keeps its 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  set_number(out, value);
}

void dtoc(Call& c, Slot& out) {
  c.buffer = format_mmddyy(Date{date_arg(c, 0)});
  set_text(c, out);
}

void dtos(Call& c, Slot& out) {
  c.buffer = format_yyyymmdd(Date{date_arg(c, 0)});
  set_text(c, out);
}

void ctod(Call& c, Slot& out) {
  const auto date = parse_mmddyy(text_arg(c, 0).text);
  // Text that is no date becomes day 0, which EMPTY reports as empty.
  set_date(out, date ? date->day : 0);
}

void date(Call&, Slot& out) {
  set_date(out, today().day);
}
void year(Call& c, Slot& out) {
  set_number(out, ymd(Date{date_arg(c, 0)}).year);
}
void month(Call& c, Slot& out) {
  set_number(out, ymd(Date{date_arg(c, 0)}).month);
}
void day(Call& c, Slot& out) {
  set_number(out, ymd(Date{date_arg(c, 0)}).day);
}

// The code is taken modulo 256 (CHR(-1) is byte 255); a number that is not finite gives 0.
void chr(Call& c, Slot& out) {
  const double number = number_arg(c, 0);
  double code = std::isfinite(number) ? std::fmod(std::trunc(number), 256.0) : 0.0;
  // fmod keeps the sign of its first operand: -300 leaves -44, which becomes 212.
  if (code < 0) code += 256.0;
  c.buffer.assign(1, static_cast<char>(static_cast<unsigned char>(code)));
  set_text(c, out);
}

void asc(Call& c, Slot& out) {
  const std::string_view t = text_arg(c, 0).text;
  // The byte is read as unsigned, so codes above 127 do not come out negative; an empty text gives
  // 0.
  set_number(out, t.empty() ? 0 : static_cast<unsigned char>(t[0]));
}

void at(Call& c, Slot& out) {
  // The slot is copied, so evaluating the second argument cannot change it through a shared
  // reference.
  const Slot needle = text_arg(c, 0);
  const std::string_view hay = text_arg(c, 1).text;
  const auto where = needle.text.empty() ? std::string_view::npos : hay.find(needle.text);
  // Places count from 1, which leaves 0 for "not found": AT("C", "ABCD") gives 3. An empty needle
  // counts as not found.
  set_number(out, where == std::string_view::npos ? 0 : static_cast<double>(where + 1));
}

void iif(Call& c, Slot& out) {
  const Slot& condition = c.arg(0);
  expect(condition, 'L');
  // Only the chosen branch is asked for, and out takes its type, so the two branches may differ in
  // type.
  out = c.arg(condition.logical ? 1 : 2);
}

void empty(Call& c, Slot& out) {
  const Slot& a = c.arg(0);
  switch (a.type) {
    case 'C':
      return set_logical(out, a.text.find_first_not_of(" \r\n\t") == std::string_view::npos);
    case 'N':
      return set_logical(out, a.number == 0);
    case 'D':
      return set_logical(out, a.date == 0);
    default:
      return set_logical(out, !a.logical);
  }
}

void recno(Call& c, Slot& out) {
  const Cursor& k = *c.cursor;
  const std::uint32_t count = k.table ? k.table->record_count() : 0;
  // At end of file the number is worked out from the table's present record count, not taken from
  // the cursor. Without a table it is 0.
  set_number(out, k.table ? (k.eof ? count + 1 : k.recno) : 0);
}

void reccount(Call& c, Slot& out) {
  set_number(out, c.cursor->table ? c.cursor->table->record_count() : 0);
}

void eof(Call& c, Slot& out) {
  set_logical(out, !c.cursor->table || c.cursor->eof);
}
void bof(Call& c, Slot& out) {
  set_logical(out, !c.cursor->table || c.cursor->bof);
}
void found(Call& c, Slot& out) {
  set_logical(out, c.cursor->found);
}

void deleted(Call& c, Slot& out) {
  const Cursor& k = *c.cursor;
  set_logical(out, k.on_record() && k.table->deleted(k.recno));
}

// Each entry gives the name, the fewest and the most arguments, and the function. The functions
// rely on those bounds: SUBSTR checks for its third argument but reads the first two unasked.
// Order matters for shortened names, where the first entry that fits wins.
constexpr FunctionInfo functions[] = {
    {"ALLTRIM", 1, 1, alltrim},   {"ASC", 1, 1, asc},       {"AT", 2, 2, at},
    {"BOF", 0, 0, bof},           {"CHR", 1, 1, chr},       {"CTOD", 1, 1, ctod},
    {"DATE", 0, 0, date},         {"DAY", 1, 1, day},       {"DELETED", 0, 0, deleted},
    {"DTOC", 1, 1, dtoc},         {"DTOS", 1, 1, dtos},     {"EMPTY", 1, 1, empty},
    {"EOF", 0, 0, eof},           {"FOUND", 0, 0, found},   {"IIF", 3, 3, iif},
    {"LASTREC", 0, 0, reccount},  {"LEFT", 2, 2, left},     {"LEN", 1, 1, len},
    {"LOWER", 1, 1, lower},       {"LTRIM", 1, 1, ltrim},   {"MONTH", 1, 1, month},
    {"RECCOUNT", 0, 0, reccount}, {"RECNO", 0, 0, recno},   {"REPLICATE", 2, 2, replicate},
    {"RIGHT", 2, 2, right},       {"RTRIM", 1, 1, rtrim},   {"SPACE", 1, 1, space},
    {"STR", 1, 3, str},           {"SUBSTR", 2, 3, substr}, {"TRIM", 1, 1, rtrim},
    {"UPPER", 1, 1, upper},       {"VAL", 1, 1, val},       {"YEAR", 1, 1, year},
};

}  // namespace

const FunctionInfo* find_function(std::string_view name) {
  // Whole names are tried first, so a full name cannot be taken for the start of a longer one. The
  // comparison is case-sensitive and the table is in capitals.
  for (const FunctionInfo& f : functions)
    if (name == f.name) return &f;
  // "REPL" finds REPLICATE, while "REP" is too short and finds nothing.
  if (name.size() < 4) return nullptr;
  for (const FunctionInfo& f : functions)
    if (std::string_view(f.name).starts_with(name)) return &f;
  return nullptr;
}

}  // namespace tarnix::table::detail
