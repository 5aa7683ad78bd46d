// Operators: arithmetic and joining, comparisons, containment and the logical connectives.
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "platform/table/expression_nodes.h"

namespace tarnix::table::detail {

void type_mismatch() {
  throw RuntimeError(ErrorKind::Expression, "type mismatch");
}

void expression_error(std::string_view text) {
  throw RuntimeError(ErrorKind::Expression, "expression error", "", std::string(text));
}

// A Slot carries a member for each type and only `type` tells which one holds the result, so
// operators check it before reading a member.
void expect(const Slot& slot, char type) {
  if (slot.type != type) type_mismatch();
}

namespace {

// The ASCII upper-casing of text::upper as a table, for the byte loop of UPPER() over long text.
constexpr std::array<unsigned char, 256> make_upper_table() {
  std::array<unsigned char, 256> t{};
  // Bytes from 128 up map to themselves, as do digits and punctuation; only 'a' (97) to 'z' (122)
  // move, to 65 to 90.
  for (int i = 0; i < 256; ++i)
    t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return t;
}

}  // namespace

// The initializer is a constant expression, so the table is filled before any dynamic
// initialization runs.
const std::array<unsigned char, 256> upper_table = make_upper_table();

// Appends to what `buffer` already holds, so callers clear it first. `text` must not point into
// `buffer`, because growing it may move the bytes.
void append_text(std::string& buffer, std::string_view text, bool fold_upper) {
  if (!fold_upper) {
    buffer.append(text);
    return;
  }
  const std::size_t at = buffer.size();
  buffer.resize(at + text.size());
  auto* out = reinterpret_cast<unsigned char*>(buffer.data() + at);
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: a byte is a lower-case letter when (byte - 'a') <= 25 unsigned.
  const __m128i a = _mm_set1_epi8('a'), z = _mm_set1_epi8(25), bit = _mm_set1_epi8(0x20);
  // SSE2 has no unsigned byte "less or equal", so min(d, 25) == d stands in for it. 'A' - 'a'
  // wraps to 224 and '{' - 'a' is 26; both fail the test and stay as they are, while 'z' gives 25
  // and loses 0x20.
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i d = _mm_sub_epi8(v, a);
    const __m128i lower = _mm_cmpeq_epi8(_mm_min_epu8(d, z), d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_sub_epi8(v, _mm_and_si128(lower, bit)));
  }
#endif
  // Finishes the last bytes, at most 15 after the SSE2 loop, or does the whole text where SSE2 is
  // absent.
  for (; i < text.size(); ++i) out[i] = upper_table[in[i]];
}

// The sides are not interchangeable unless `exact` is set. Without it the left text is cut to the
// length of the right: "SMITH" against "SM" gives 0, but "SM" against "SMITH" gives -1, and an
// empty right text equals everything. With it, only trailing blanks are ignored.
int compare_text(std::string_view left, std::string_view right, bool exact) {
  if (exact) {
    while (!left.empty() && left.back() == ' ') left.remove_suffix(1);
    while (!right.empty() && right.back() == ' ') right.remove_suffix(1);
  } else if (right.size() <= left.size()) {
    left = left.substr(0, right.size());
  }
  const int c = std::memcmp(left.data(), right.data(), std::min(left.size(), right.size()));
  if (c != 0 || left.size() == right.size()) return c;
  // The common part is equal here, so the shorter text sorts first.
  return left.size() < right.size() ? -1 : 1;
}

bool text_equal_prefix(std::string_view left, std::string_view right, bool exact) {
  return compare_text(left, right, exact) == 0;
}

namespace {

// The switch is read through its pointer at every evaluation, so changing it affects expressions
// already compiled. Without a context or pointer the mode is off.
bool exact_mode(const Call& c) {
  return c.context && c.context->exact && *c.context->exact;
}

// Sets only the type and its own member; the other members of `out` keep whatever they held.
void set_number(Slot& out, double value) {
  out.type = 'N';
  out.number = value;
}

void set_logical(Slot& out, bool value) {
  out.type = 'L';
  out.logical = value;
}

// Numbers and dates: N+N, D+N, N+D.
Slot add_values(const Slot& a, const Slot& b) {
  // Starting from a copy of `a` gives the result its type; N+D takes `b` instead, so that the
  // result is a date. D+D is a mismatch.
  Slot r = a;
  if (a.type == 'N' && b.type == 'N')
    r.number = a.number + b.number;
  else if (a.type == 'D' && b.type == 'N')
    r.date = add_days(Date{a.date}, b.number).day;
  else if (a.type == 'N' && b.type == 'D')
    r = b, r.date = add_days(Date{b.date}, a.number).day;
  else
    type_mismatch();
  return r;
}

// The first operand decides between joining and adding. A chain such as A+B+C can be one node with
// three operands, joined in a single buffer without intermediate texts.
void plus(Call& c, Slot& out) {
  const Slot first = c.arg(0);
  if (first.type == 'C') {
    c.buffer.clear();
    append_text(c.buffer, first.text, c.fold_upper);
    for (std::size_t i = 1; i < c.args.size(); ++i) {
      const Slot& next = c.arg(i);
      expect(next, 'C');
      append_text(c.buffer, next.text, c.fold_upper);
    }
    out.type = 'C';
    // The result is a view of this node's buffer and holds only until the node is evaluated again.
    out.text = c.buffer;
    return;
  }
  // A node that upper-cases while joining must yield text, so a number or date in front is an
  // error.
  if (c.fold_upper) type_mismatch();
  Slot sum = first;
  // Adds from left to right, so 1 + 2 + date first makes 3, then moves the date by three days.
  for (std::size_t i = 1; i < c.args.size(); ++i) sum = add_values(sum, c.arg(i));
  out = sum;
}

void minus(Call& c, Slot& out) {
  const Slot a = c.arg(0);
  const Slot& b = c.arg(1);
  if (a.type == 'C' && b.type == 'C') {
    // Trailing blanks of the left text move to the end of the result.
    const std::string_view kept = a.text.substr(0, a.text.find_last_not_of(' ') + 1);
    // The length stays the sum of both: "AB  " - "CD" gives "ABCD  ". For an all-blank left text
    // the search returns npos, npos + 1 wraps to 0, and nothing is kept in front.
    c.buffer.assign(kept).append(b.text).append(a.text.size() - kept.size(), ' ');
    out.type = 'C';
    out.text = c.buffer;
  } else if (a.type == 'N' && b.type == 'N') {
    set_number(out, a.number - b.number);
  } else if (a.type == 'D' && b.type == 'D') {
    set_number(out, days_between(Date{a.date}, Date{b.date}));
  } else if (a.type == 'D' && b.type == 'N') {
    out = a;
    out.date = add_days(Date{a.date}, -b.number).day;
  } else {
    type_mismatch();
  }
}

template <typename Op>
void arithmetic(Call& c, Slot& out, Op op) {
  // The left type is checked before the right operand is evaluated, so an error on the left
  // surfaces first. The 0.0 is never used; it only gives the conditional its type.
  const double a = c.arg(0).type == 'N' ? c.slots[0].number : (type_mismatch(), 0.0);
  const Slot& b = c.arg(1);
  expect(b, 'N');
  set_number(out, op(a, b.number));
}

void times(Call& c, Slot& out) {
  arithmetic(c, out, [](double a, double b) { return a * b; });
}

void divide(Call& c, Slot& out) {
  arithmetic(c, out, [](double a, double b) {
    if (b == 0) throw RuntimeError(ErrorKind::Expression, "zero divide");
    return a / b;
  });
}

void modulo(Call& c, Slot& out) {
  arithmetic(c, out, [](double a, double b) {
    if (b == 0) throw RuntimeError(ErrorKind::Expression, "zero divide");
    // The result takes the sign of the dividend and may be fractional: -7 % 3 is -1, 5.5 % 2 is
    // 1.5.
    return std::fmod(a, b);
  });
}

void power(Call& c, Slot& out) {
  arithmetic(c, out, [](double a, double b) { return std::pow(a, b); });
}

// <0, 0, >0 for two values of one type; `prefix` applies the text rule of "=".
int compare(Call& c, bool exact_text) {
  const Slot a = c.arg(0);
  const Slot& b = c.arg(1);
  if (a.type != b.type) type_mismatch();
  switch (a.type) {
    case 'C':
      return compare_text(a.text, b.text, exact_text);
    case 'N':
      // The second comparison converts to 1 or 0: 3 against 5 gives -1, 5 against 3 gives 1, equal
      // values give 0.
      return a.number < b.number ? -1 : a.number > b.number;
    case 'D':
      return a.date < b.date ? -1 : a.date > b.date;
    default:
      // False sorts before true.
      return int{a.logical} - int{b.logical};
  }
}

void equal(Call& c, Slot& out) {
  set_logical(out, compare(c, exact_mode(c)) == 0);
}
void not_equal(Call& c, Slot& out) {
  set_logical(out, compare(c, exact_mode(c)) != 0);
}
// Ordering follows the same text rule as "=": with exact off, "SMITH" < "SM" is false and "SMITH"
// <= "SM" is true, because the cut texts are equal.
void less(Call& c, Slot& out) {
  set_logical(out, compare(c, exact_mode(c)) < 0);
}
void greater(Call& c, Slot& out) {
  set_logical(out, compare(c, exact_mode(c)) > 0);
}
void less_equal(Call& c, Slot& out) {
  set_logical(out, compare(c, exact_mode(c)) <= 0);
}
void greater_equal(Call& c, Slot& out) {
  set_logical(out, compare(c, exact_mode(c)) >= 0);
}

// "==": the whole texts must be the same.
void identical(Call& c, Slot& out) {
  const Slot a = c.arg(0);
  const Slot& b = c.arg(1);
  if (a.type != b.type) type_mismatch();
  // Trailing blanks count here and the exact switch is not consulted: "AB" == "AB " is false,
  // although "=" with exact on holds.
  if (a.type == 'C') return set_logical(out, a.text == b.text);
  c.slots[0] = a;
  set_logical(out, compare(c, true) == 0);
}

void contains(Call& c, Slot& out) {
  const Slot needle = c.arg(0);
  const Slot& hay = c.arg(1);
  expect(needle, 'C');
  expect(hay, 'C');
  // An empty needle is never contained; the explicit test is needed because memmem would report a
  // match for it.
  set_logical(out, !needle.text.empty() && hay.text.size() >= needle.text.size() &&
                       memmem(hay.text.data(), hay.text.size(), needle.text.data(),
                              needle.text.size()) != nullptr);
}

void negate(Call& c, Slot& out) {
  const Slot& a = c.arg(0);
  expect(a, 'N');
  set_number(out, -a.number);
}

void logical_not(Call& c, Slot& out) {
  const Slot& a = c.arg(0);
  expect(a, 'L');
  set_logical(out, !a.logical);
}

// Stops at the first false operand, so later ones are neither evaluated nor type-checked: false
// AND 5 is false, while true AND 5 is a type mismatch.
void logical_and(Call& c, Slot& out) {
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    const Slot& a = c.arg(i);
    expect(a, 'L');
    if (!a.logical) return set_logical(out, false);
  }
  set_logical(out, true);
}

// The mirror of logical_and: the first true operand ends the evaluation.
void logical_or(Call& c, Slot& out) {
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    const Slot& a = c.arg(i);
    expect(a, 'L');
    if (a.logical) return set_logical(out, true);
  }
  set_logical(out, false);
}

}  // namespace

// Returns nullptr for an operator it does not know. That includes "+", which is reached through
// concat_or_add.
Call::Impl binary_operator(std::string_view op) {
  if (op == "-") return minus;
  if (op == "*") return times;
  if (op == "/") return divide;
  if (op == "%") return modulo;
  if (op == "**" || op == "^") return power;
  if (op == "=") return equal;
  if (op == "==") return identical;
  if (op == "<>" || op == "#" || op == "!=") return not_equal;
  if (op == "<") return less;
  if (op == ">") return greater;
  if (op == "<=") return less_equal;
  if (op == ">=") return greater_equal;
  if (op == "$") return contains;
  return nullptr;
}

// One implementation serves both meanings, since joining or adding is settled by the first
// operand's type at evaluation.
Call::Impl concat_or_add() {
  return plus;
}
Call::Impl negate_operator() {
  return negate;
}
Call::Impl not_operator() {
  return logical_not;
}
Call::Impl and_operator() {
  return logical_and;
}
Call::Impl or_operator() {
  return logical_or;
}

}  // namespace tarnix::table::detail
