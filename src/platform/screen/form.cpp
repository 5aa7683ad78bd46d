/*
 * Holds a list of entry fields tied to engine variables and runs the cursor through them. get()
 * turns a variable's value into text, draws it and queues the field; read() gives the fields to a
 * FieldEditor one at a time, then converts the text back, stores it and checks the validation
 * expression. The list belongs to one screen generation: once the screen's clear generation
 * changes, fields queued before it count as stale and are dropped.
 */
#include "platform/screen/form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime_error.h"
#include "platform/screen/field_editor.h"
#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "platform/text.h"

namespace tarnix::screen {
namespace {

constexpr int kNumberWidth = 10;

// A template fixes the count: "999.99" has its point at 3 of 6 characters, so 6 - 3 - 1 = 2.
// Without one, a whole value shows no decimals and others show two.
int decimals_of(std::string_view picture, double value) {
  const auto point = picture.find('.');
  if (!picture.empty() && picture.front() != '@') {
    return point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);
  }
  return value == std::floor(value) ? 0 : 2;
}

std::string format_number(double value, int width, int decimals) {
  std::string text(static_cast<std::size_t>(width) + 32, ' ');
  const int n = std::snprintf(text.data(), text.size(), "%*.*f", width, decimals, value);
  text.resize(static_cast<std::size_t>(n));
  // The field width in the format is only a minimum, so a longer number comes back with n above
  // width. It is shown as stars, 1234 in three cells as "***", so that it cannot spill over its
  // neighbours.
  if (n > width) return std::string(static_cast<std::size_t>(width), '*');
  return text;
}

// The text a value shows as a field of the given picture.
std::string shown_text(const table::Value& value, std::string_view picture) {
  const FieldPicture parsed = parse_picture(picture);
  switch (value.type()) {
    case 'N': {
      const int width =
          parsed.positions.empty() ? kNumberWidth : static_cast<int>(parsed.positions.size());
      const int decimals = decimals_of(parsed.positions, value.as_number());
      // Without a template the point and two decimals get three cells of their own: 12 takes 10
      // cells and 12.5 takes 13.
      const int shown_width = parsed.positions.empty() && decimals > 0 ? width + 3 : width;
      return format_number(value.as_number(), shown_width, decimals);
    }
    case 'D':
      return table::format_mmddyy(value.as_date());
    case 'L':
      return value.as_logical() ? "T" : "F";
    default: {
      // A template gives a text field its width: the value is padded or cut to it.
      std::string text = value.as_text();
      if (!parsed.positions.empty()) text.resize(parsed.positions.size(), ' ');
      return text;
    }
  }
}

// The value a field's text stands for; nullopt for a date that does not exist.
std::optional<table::Value> field_value(const Form::Field& field) {
  switch (field.type) {
    case 'N': {
      const std::string text = text::trim(field.shown);
      // A blanked numeric field counts as 0.
      return table::Value::number(text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr));
    }
    case 'D': {
      const auto date = table::parse_mmddyy(field.shown);
      if (!date) return std::nullopt;
      return table::Value::date(*date);
    }
    case 'L':
      // Comparing with capitals is enough, because the field picture code stores logical letters
      // in upper case.
      return table::Value::logical(field.shown == "T" || field.shown == "Y");
    default:
      return table::Value::text(field.shown);
  }
}

}  // namespace

void Form::drop_stale() {
  if (generation_ != screen_.clear_generation()) {
    fields_.clear();
    generation_ = screen_.clear_generation();
  }
}

// Being const, this cannot drop stale fields, so it counts them as none.
std::size_t Form::pending() const {
  return generation_ == screen_.clear_generation() ? fields_.size() : 0;
}

void Form::get(int row, int col, std::string_view var_name, std::string_view picture,
               std::string_view valid_text) {
  drop_stale();
  const auto value = engine_.vars().get(var_name);
  // The check comes before drawing and queueing, so an unknown variable leaves no half-made field
  // behind.
  if (!value) {
    throw RuntimeError(ErrorKind::Undefined, "undefined identifier", "GET", std::string(var_name));
  }
  Field field;
  field.row = row;
  field.col = col;
  field.var_name = std::string(var_name);
  field.picture = std::string(picture);
  field.valid_text = std::string(valid_text);
  // The type is fixed here from the current value and later decides which keys are taken and how
  // the text is read back.
  field.type = value->type();
  field.shown = shown_text(*value, picture);
  screen_.say_in(row, col, field.shown, screen_.enhanced());
  fields_.push_back(std::move(field));
}

void Form::get_next(std::string_view var_name, std::string_view picture,
                    std::string_view valid_text) {
  get(screen_.cursor_row(), screen_.cursor_col() + 1, var_name, picture, valid_text);
}

// Nothing is queued, so read() never stops on this text.
void Form::show(int row, int col, std::string_view shown) {
  screen_.say_in(row, col, shown, screen_.enhanced());
}

void Form::show_next(std::string_view shown) {
  show(screen_.cursor_row(), screen_.cursor_col() + 1, shown);
}

namespace {

// Writes the field back; false when its text is no value (an impossible date). A number is
// shown again in its own layout.
bool assign(Screen& screen, table::Engine& engine, Form::Field& field) {
  const auto value = field_value(field);
  if (!value) return false;
  engine.vars().set(field.var_name, *value);
  if (field.type == 'N') {
    field.shown = shown_text(*value, field.picture);
    screen.say_in(field.row, field.col, field.shown, screen.enhanced());
  }
  return true;
}

// The variable is assigned before the expression runs, since the expression may refer to it. A
// refused value therefore stays in the variable until the field is corrected or Esc restores the
// old one.
bool passes(Screen& screen, table::Engine& engine, Form::Field& field) {
  if (!assign(screen, engine, field)) {
    screen.bell();
    return false;
  }
  if (field.valid_text.empty()) return true;
  const table::Value result = engine.evaluate(field.valid_text);
  // A result that is not logical counts as passed.
  return result.type() != 'L' || result.as_logical();
}

}  // namespace

bool Form::read() {
  drop_stale();
  bool changed = false;
  std::size_t current = 0;
  // The value the current field's variable had when the cursor entered the field: Esc puts it
  // back, so only Enter, a filled field or a move to another field assigns what was typed.
  std::optional<table::Value> on_entry;
  // One past the last index means no field entered yet, so the first pass records an entry value.
  std::size_t entered = fields_.size();
  while (current < fields_.size()) {
    // This reference points into fields_, so nothing called during the loop may add or clear
    // fields.
    Field& field = fields_[current];
    // A refused field comes round again with the same index and keeps its first entry value. If a
    // variable held 5 and 12 was refused, Esc still brings back 5.
    if (entered != current) {
      on_entry = engine_.vars().get(field.var_name);
      entered = current;
    }
    const FieldExit exit = FieldEditor(screen_, field).edit();
    if (exit == FieldExit::Escape) {
      abandon(field, on_entry);
      break;
    }
    changed = changed || field.changed;
    // Checked before the exit is looked at, so saving or moving back also needs a valid field.
    if (!passes(screen_, engine_, field)) continue;
    if (exit == FieldExit::Save) break;
    if (exit == FieldExit::Previous) {
      if (current > 0) --current;
      continue;
    }
    ++current;
  }
  fields_.clear();
  return changed;
}

// Restores the variable as well as the text, because an earlier refused attempt may already have
// been assigned.
void Form::abandon(Field& field, const std::optional<table::Value>& on_entry) {
  if (!on_entry) return;
  engine_.vars().set(field.var_name, *on_entry);
  field.shown = shown_text(*on_entry, field.picture);
  screen_.say_in(field.row, field.col, field.shown, screen_.enhanced());
}

}  // namespace tarnix::screen
