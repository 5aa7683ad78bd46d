#pragma once
// Editing one entry field: keys move the cursor and change the field's text.
#include <string>

#include "platform/screen/field_picture.h"
#include "platform/screen/form.h"

namespace tarnix::screen {

class Screen;

// How the cursor left a field.
enum class FieldExit { Next, Previous, Filled, Save, Escape };

class FieldEditor {
 public:
  FieldEditor(Screen& screen, Form::Field& field);
  // Edits until a key leaves the field.
  FieldExit edit();
  void draw() const;

 private:
  bool handle(int code, FieldExit& exit);
  bool type_char(int code);
  void move_right();
  void move_left();
  void first_position();
  void last_position();
  void delete_at(std::size_t i);
  bool at_end() const { return pos_ >= field_.shown.size(); }

  Screen& screen_;
  Form::Field& field_;
  FieldPicture picture_;
  std::size_t pos_ = 0;
  bool insert_ = false;
  bool untouched_ = true;  // a numeric field is cleared by the first character typed
};

}  // namespace tarnix::screen
