/*
 * Lays out a record's fields on an 80-column screen, lets the user edit them and passes the
 * changed ones to a save callback. ProductForm keeps original_, texts_ and places_ index for
 * index. Its run() reads the short fields first and acts on the key that ended them: PgDn goes to
 * the memos, Ctrl-W saves, Esc leaves and another key reads again. Edits live in texts_, so they
 * survive each redraw and a refused save.
 */
#include "browse/product_form.h"

#include <algorithm>
#include <cstdio>

#include "platform/screen/form.h"
#include "platform/screen/keys.h"
#include "platform/screen/memo_line.h"
#include "platform/screen/memo_viewer.h"
#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::browse {
namespace {

namespace key = screen::key;

constexpr int kFirstRow = 2;
constexpr int kMessageRow = 23;
constexpr int kKeyRow = 24;
constexpr int kCols = 80;

std::string shown(const table::FieldInfo& field, const table::Value& value) {
  switch (field.type) {
    case 'D':
      return table::format_mmddyy(value.as_date());
    case 'L':
      return value.as_logical() ? "T" : "F";
    // The field's own width and decimals apply, then the padding goes: 12.5 with width 8 and 2
    // decimals prints as "   12.50" and is shown as "12.50".
    case 'N': {
      char text[64];
      std::snprintf(text, sizeof text, "%*.*f", field.width, field.decimals, value.as_number());
      return text::trim(text);
    }
    default:
      return value.as_text();
  }
}

// How many columns the form gives a field: its width, a date as MM/DD/YY.
int form_width(const table::FieldInfo& field) {
  return field.type == 'D' ? 8 : std::max(field.width, 1);
}

// Where one field stands: its label at (row, col), its value after it or on the next row.
struct Place {
  int row = 0, col = 0;
  int value_row = 0, value_col = 0;
  int window_lines = 0;  // a memo: the lines of its window below the label
};

// Short fields flow left to right, two blanks apart, a field too wide for its label's row on
// the row below it; the memos share the rows left above the message row.
std::vector<Place> layout(const std::vector<FormValue>& values) {
  std::vector<Place> places(values.size());
  int row = kFirstRow, col = 0;
  int memos = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const table::FieldInfo& f = values[i].field;
    if (f.type == 'M') {
      ++memos;
      continue;
    }
    // A label is the name and one blank. A 7-letter name with a width of 12 needs 8 + 12 = 20
    // columns; with a width of 76 the sum is 84, so only the label's 8 count and the value goes
    // below.
    const int label = static_cast<int>(f.name.size()) + 1;
    const int width = std::min(form_width(f), kCols);
    const int needs = label + width <= kCols ? label + width : label;
    // The 2 is the gap before the field: one that needs 20 columns still fits after column 58 (58
    // + 2 + 20 = 80) but wraps from column 59.
    if (col > 0 && col + 2 + needs > kCols) ++row, col = 0;
    if (col > 0) col += 2;
    places[i] = {row, col, row, col + label, 0};
    // The row moves down for the value here and once more below, so the next label cannot land on
    // the value's row.
    if (label + width > kCols) places[i].value_row = ++row, places[i].value_col = 0;
    col += needs;
    if (label + width > kCols) ++row, col = 0;
  }
  if (col > 0) ++row;
  // Each memo gets a label row and at least one line. With row 9 and two memos, each is (23 - 9) /
  // 2 = 7: labels on rows 9 and 16, with 6 lines below each.
  const int each = memos > 0 ? std::max((kMessageRow - row) / memos, 2) : 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].field.type != 'M') continue;
    places[i] = {row, 0, row + 1, 0, std::max(std::min(each, kMessageRow - row) - 1, 1)};
    row += each;
  }
  return places;
}

std::string variable(std::size_t i) {
  return "FORM_" + std::to_string(i + 1);
}

class ProductForm {
 public:
  ProductForm(startup::ProgramRun& run, const std::string& title,
              const std::vector<FormValue>& values)
      : run_(run), title_(title), original_(values), texts_(), places_(layout(values)) {
    for (const FormValue& v : values) texts_.push_back(v.text);
  }

  std::optional<edition::ChangeOutcome> run(const SaveValues& save) {
    for (;;) {
      const int last = read_fields();
      if (last == key::Esc) return std::nullopt;
      if (last == key::PgDn) {
        edit_memos();
      } else if (last == key::CtrlW) {
        const std::vector<edition::FieldValue> changed = changes();
        // A refusal stays in the loop with texts_ untouched; the next draw() shows the reason.
        edition::ChangeOutcome outcome = save(changed);
        if (outcome.ok()) return outcome;
        message_ = "Not saved: " + edition::refusal_reason(outcome) + ".";
      }
    }
  }

 private:
  bool is_memo(std::size_t i) const { return original_[i].field.type == 'M'; }

  void draw() {
    screen::Screen& s = run_.screen;
    s.clear();
    s.say(0, 0, title_.substr(0, kCols));
    for (std::size_t i = 0; i < places_.size(); ++i) {
      const Place& p = places_[i];
      s.say(p.row, p.col, original_[i].field.name);
      if (is_memo(i)) show_memo(i);
    }
    s.say(kMessageRow, 0, message_.substr(0, kCols));
    s.say(kKeyRow, 0, "Ctrl+W save  PgDn description  Esc leave without change");
  }

  void show_memo(std::size_t i) {
    const Place& p = places_[i];
    const auto lines = screen::memo_lines(texts_[i], kCols, 4, true);
    // Covers the whole window, not just the memo's lines, so blank rows wipe what a longer text
    // left there.
    for (int r = 0; r < p.window_lines; ++r) {
      const std::size_t line = static_cast<std::size_t>(r);
      run_.screen.say(p.value_row + r, 0,
                      text::pad(line < lines.size() ? lines[line] : "", kCols).substr(0, kCols));
    }
  }

  // The short fields edited together; the key that ended the form.
  int read_fields() {
    draw();
    screen::Form form(run_.screen, run_.engine);
    for (std::size_t i = 0; i < places_.size(); ++i) {
      if (is_memo(i)) continue;
      const int width = form_width(original_[i].field);
      if (width > kCols) {  // wider than the screen: shown, not edited here
        form.show(places_[i].value_row, 0, texts_[i].substr(0, kCols));
        continue;
      }
      // The form edits named variables, not texts_, so the text is copied out here and back after
      // read().
      run_.set_text(variable(i), text::pad(texts_[i], static_cast<std::size_t>(width)));
      const char picture = original_[i].field.name == "CATNAME" ? '!' : 'X';
      form.get(places_[i].value_row, places_[i].value_col, variable(i),
               std::string(static_cast<std::size_t>(width), picture));
    }
    form.read();
    for (std::size_t i = 0; i < places_.size(); ++i) {
      // Skips the same fields as the loop above: no variable was set for them, and texts_ keeps
      // what it had.
      if (is_memo(i) || form_width(original_[i].field) > kCols) continue;
      texts_[i] = text::trim_right(run_.text(variable(i)));
    }
    // Cleared only after draw() has shown it, so a refusal stays up for one round of the form.
    message_.clear();
    return run_.screen.keys().lastkey();
  }

  // Each memo in its window in turn; Ctrl-W keeps its edits, Esc drops them.
  void edit_memos() {
    for (std::size_t i = 0; i < places_.size(); ++i) {
      if (!is_memo(i)) continue;
      const Place& p = places_[i];
      run_.screen.say(
          kKeyRow, 0,
          text::pad(original_[i].field.name + ": Ctrl+W keeps, Esc drops the changes", kCols));
      screen::MemoWindow window{p.value_row, 0, p.value_row + p.window_lines - 1, kCols - 1};
      window.editable = window.keeps_edits = true;
      // Esc affects this memo alone; the loop goes on to the next one either way.
      texts_[i] = screen::memoedit(run_.screen, texts_[i], window);
      show_memo(i);
    }
  }

  std::vector<edition::FieldValue> changes() const {
    std::vector<edition::FieldValue> changed;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      // A field read back has lost its trailing blanks, so the original is trimmed too; otherwise
      // "ABC  " left alone would count as changed. In a memo, trailing blanks do count.
      const bool same = is_memo(i) ? texts_[i] == original_[i].text
                                   : texts_[i] == text::trim_right(original_[i].text);
      if (!same) changed.push_back({original_[i].field.name, texts_[i]});
    }
    return changed;
  }

  startup::ProgramRun& run_;
  std::string title_;
  std::vector<FormValue> original_;
  std::vector<std::string> texts_;
  std::vector<Place> places_;
  std::string message_;
};

}  // namespace

std::vector<FormValue> form_values(table::Engine& engine, bool blank) {
  std::vector<FormValue> values;
  for (const table::FieldInfo& field : engine.fields())
    values.push_back({field, blank ? std::string() : shown(field, engine.field(field.name))});
  return values;
}

std::optional<edition::ChangeOutcome> product_form(startup::ProgramRun& run,
                                                   const std::string& title,
                                                   const std::vector<FormValue>& values,
                                                   const SaveValues& save) {
  return ProductForm(run, title, values).run(save);
}

}  // namespace tarnix::browse
