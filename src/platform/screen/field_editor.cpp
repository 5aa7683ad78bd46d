/*
 * Runs the keyboard loop for one entry field, changing the text in the caller's Form::Field
 * directly. edit() redraws, reads a key and passes it to handle(), which moves the cursor, changes
 * the text or ends the loop with a FieldExit. The picture decides which cells the cursor may rest
 * on and what they take. Edits keep the text at its width, and turning it into a value is left to
 * the form.
 */
#include "platform/screen/field_editor.h"

#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"

namespace tarnix::screen {

// The picture is parsed once here, and the field is held by reference, so it must outlive the
// editor.
FieldEditor::FieldEditor(Screen& screen, Form::Field& field)
    : screen_(screen), field_(field), picture_(parse_picture(field.picture)) {
  first_position();
}

void FieldEditor::draw() const {
  screen_.say_in(field_.row, field_.col, field_.shown, screen_.enhanced());
  // After the last cell is typed pos_ is one past the text, so the cursor is drawn on the last
  // cell instead.
  screen_.move_to(field_.row,
                  field_.col + static_cast<int>(std::min(
                                   pos_, field_.shown.size() ? field_.shown.size() - 1 : 0)));
}

FieldExit FieldEditor::edit() {
  // A field without cells has nowhere to put the cursor, and last_position() relies on a size of
  // at least 1.
  if (field_.shown.empty()) return FieldExit::Filled;
  for (;;) {
    draw();
    const int code = screen_.keys().read_key().code;
    FieldExit exit = FieldExit::Next;
    if (handle(code, exit)) {
      draw();
      return exit;
    }
  }
}

// Returns true when the key leaves the field (`exit` says how).
bool FieldEditor::handle(int code, FieldExit& exit) {
  switch (code) {
    case key::Enter:
      exit = FieldExit::Next;
      return true;
    case key::Down:
      exit = FieldExit::Next;
      return true;
    case key::Up:
      exit = FieldExit::Previous;
      return true;
    case key::Esc:
      exit = FieldExit::Escape;
      return true;
    case key::PgUp:
    case key::PgDn:
    case key::CtrlW:
      exit = FieldExit::Save;
      return true;
    case key::Left:
      move_left();
      return false;
    case key::Right:
      move_right();
      return false;
    case key::Home:
      first_position();
      return false;
    case key::End:
      last_position();
      return false;
    case key::Ins:
      insert_ = !insert_;
      return false;
    case key::Del:
      delete_at(pos_);
      return false;
    case key::Backspace: {
      const std::size_t before = pos_;
      move_left();
      // move_left() leaves pos_ alone when no editable cell lies to the left, so Backspace at the
      // start deletes nothing.
      if (pos_ < before) delete_at(pos_);
      return false;
    }
    case key::CtrlY:
      for (std::size_t i = pos_; i < field_.shown.size(); ++i) {
        if (editable(picture_, field_.type, i)) field_.shown[i] = ' ';
      }
      return false;
    default:
      if (type_char(code) && at_end()) {
        exit = FieldExit::Filled;
        return true;
      }
      return false;
  }
}

bool FieldEditor::type_char(int code) {
  if (code < 32 || code > 255) return false;
  const auto stored = accept_char(picture_, field_.type, pos_, static_cast<char>(code));
  if (!stored) return false;
  // Clearing waits until the character is accepted, so a refused key leaves the number intact.
  // Typing 5 over "        12" gives "5" and nine blanks; after a Left or Right the digits are
  // edited in place.
  if (field_.type == 'N' && untouched_) {
    for (std::size_t i = 0; i < field_.shown.size(); ++i) {
      if (editable(picture_, 'N', i)) field_.shown[i] = ' ';
    }
  }
  untouched_ = false;
  if (insert_ && field_.type == 'C' && picture_.positions.empty()) {
    field_.shown.insert(pos_, 1, *stored);
    // Dropping the last character keeps the width: inserting x at 1 in "abc  " gives "axbc ".
    field_.shown.pop_back();
  } else {
    field_.shown[pos_] = *stored;
  }
  field_.changed = true;
  move_right();
  return true;
}

// Steps over fixed cells and may stop one past the end, which handle() takes as a filled field
// after a typed character.
void FieldEditor::move_right() {
  untouched_ = false;
  do {
    ++pos_;
  } while (pos_ < field_.shown.size() && !editable(picture_, field_.type, pos_));
}

void FieldEditor::move_left() {
  untouched_ = false;
  std::size_t p = pos_;
  while (p > 0) {
    --p;
    if (editable(picture_, field_.type, p)) {
      pos_ = p;
      return;
    }
  }
}

// End goes just past the text typed; pressed there, to the field's last position.
void FieldEditor::last_position() {
  const std::size_t last = field_.shown.size() - 1;
  const std::size_t text_end = field_.shown.find_last_not_of(' ');
  // In "ab   " the first End goes to 2 and a second one to 4; a blank field gives 0.
  const std::size_t after_text = text_end == std::string::npos ? 0 : std::min(text_end + 1, last);
  pos_ = pos_ == after_text ? last : after_text;
  while (pos_ > 0 && !editable(picture_, field_.type, pos_)) --pos_;
}

void FieldEditor::first_position() {
  pos_ = 0;
  while (pos_ < field_.shown.size() && !editable(picture_, field_.type, pos_)) ++pos_;
}

// Deletes the character at `i`, shifting the rest of a free-text field left.
void FieldEditor::delete_at(std::size_t i) {
  if (i >= field_.shown.size() || !editable(picture_, field_.type, i)) return;
  field_.changed = true;
  // Free text closes the gap and gains a blank at the end. Elsewhere the cell is blanked in place,
  // because its neighbours belong to their own positions.
  if (field_.type == 'C' && picture_.positions.empty()) {
    field_.shown.erase(i, 1);
    field_.shown.push_back(' ');
  } else {
    field_.shown[i] = ' ';
  }
}

}  // namespace tarnix::screen
