#pragma once
// Entry forms: fields bound to memory variables, drawn in the enhanced colour, edited together
// by `read`. A field is character, numeric, date or logical after the variable's value; the
// variables and the validation expressions are the table engine's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/value.h"

namespace tarnix::table {
class Engine;
}

namespace tarnix::screen {

class Screen;

class Form {
 public:
  Form(Screen& screen, table::Engine& engine) : screen_(screen), engine_(engine) {}

  // Adds a field for the memory variable `var_name` at (row, col) and draws it. `picture`:
  // "!" upper-cases, "9" takes digits only, A letters, N letters and digits, X anything; one
  // picture character per position ("!!!!!"), whose count is then the width of a text field
  // (the value is padded or cut to it), or "@!" for a whole field upper-cased.
  // `valid_text`: an expression the field must make true before the cursor leaves it.
  // Throws RuntimeError (undefined identifier) when the variable does not exist.
  void get(int row, int col, std::string_view var_name, std::string_view picture = "",
           std::string_view valid_text = "");
  // The same one column after the cursor (after a say on the same row).
  void get_next(std::string_view var_name, std::string_view picture = "",
                std::string_view valid_text = "");
  // Draws `shown` as a display-only field at (row, col) in the enhanced colour (cursor after).
  void show(int row, int col, std::string_view shown);
  void show_next(std::string_view shown);

  // Edits the pending fields, writes the values back to their variables, and drops the fields.
  // Ends on Enter, Down or a filled field at the last field, PgUp, PgDn or Ctrl-W, or Esc.
  // Esc abandons the field being edited: its variable keeps the value it had when the cursor
  // entered the field (fields already left keep what was assigned). Returns true when a changed
  // value was assigned. The last key is left in the keyboard.
  bool read();
  // Drops the pending fields.
  void clear() { fields_.clear(); }
  std::size_t pending() const;

  // One pending field: where it stands, what it edits and the text it shows.
  struct Field {
    int row = 0;
    int col = 0;
    std::string var_name;
    std::string picture;     // one character per position ("" none)
    std::string valid_text;  // "" none
    char type = 'C';         // C, N, D or L after the variable's value
    std::string shown;       // the field's text, exactly its width
    bool changed = false;
  };

 private:
  void drop_stale();
  void abandon(Field& field, const std::optional<table::Value>& on_entry);

  Screen& screen_;
  table::Engine& engine_;
  std::vector<Field> fields_;
  int generation_ = -1;
};

}  // namespace tarnix::screen
