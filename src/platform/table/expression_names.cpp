// Leaves of the tree: fields of a work area, memory variables and literals.
#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "platform/table/expression_nodes.h"

namespace tarnix::table::detail {

namespace {

// Reads one field of whatever record the cursor is on. The field's layout is remembered for one
// table and looked up again when the cursor turns out to hold another.
class FieldNode : public Node {
 public:
  FieldNode(Cursor* cursor, const Field& field)
      : cursor_(cursor), field_(field), bound_(cursor->table.get()), blank_(field.width, ' ') {}

  void eval(Slot& out) override {
    if (cursor_->table.get() != bound_) rebind();
    if (!cursor_->on_record()) return blank(out);
    const std::string_view raw = cursor_->table->raw(cursor_->recno, field_);
    // A memo field yields ordinary text, so the rest of the tree sees only the types C, N, D and
    // L.
    out.type = field_.type == 'M' ? 'C' : field_.type;
    switch (field_.type) {
      case 'N':
        out.number = parse_number(raw);
        break;
      case 'D':
        out.date = parse_yyyymmdd(raw).day;
        break;
      case 'L':
        out.logical = parse_logical(raw);
        break;
      case 'M':
        out.text = cursor_->table->memo_text(raw);
        break;
      default:
        out.text = raw;
    }
  }

  // Offers the field's stored bytes as its key, without converting them. It refuses numbers,
  // logicals, memos and unsound dates, and also a changed table, since only eval binds the field
  // again.
  bool stored_key(std::string_view& out) override {
    if (cursor_->table.get() != bound_ || !cursor_->on_record()) return false;
    if (field_.type != 'C' && field_.type != 'D') return false;
    out = cursor_->table->raw(cursor_->recno, field_);
    return field_.type == 'C' || sound_date(out);
  }

 private:
  // Eight digits of a real date, or eight blanks: stored as its key would be.
  static bool sound_date(std::string_view raw) {
    if (raw == "        ") return true;
    int digits[8];
    for (int i = 0; i < 8; ++i) {
      if (raw[static_cast<std::size_t>(i)] < '0' || raw[static_cast<std::size_t>(i)] > '9')
        return false;
      digits[i] = raw[static_cast<std::size_t>(i)] - '0';
    }
    // "20240229" splits into 2024, 2 and 29 and passes as a leap day; "20230229" has the right
    // shape but is refused.
    return valid_ymd(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                     digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
  }

  // Off any record the field keeps its type, so type checks still hold. A character field gives
  // blanks in its full width, a memo an empty text.
  void blank(Slot& out) {
    out.type = field_.type == 'M' ? 'C' : field_.type;
    out.text = field_.type == 'C' ? std::string_view(blank_) : std::string_view();
    out.number = 0;
    out.date = 0;
    out.logical = false;
  }

  // The area now holds another table: find the field there by name.
  void rebind() {
    bound_ = cursor_->table.get();
    if (!bound_) return;
    const int index = bound_->field_index(field_.name);
    if (index < 0)
      throw RuntimeError(ErrorKind::Undefined, "undefined identifier", "", field_.name);
    // The whole description is copied, because width, type and place in the record may differ in
    // the new table.
    field_ = bound_->fields()[static_cast<std::size_t>(index)];
    blank_.assign(field_.width, ' ');
  }

  Cursor* cursor_;
  Field field_;
  const DbfTable* bound_;
  std::string blank_;
};

// Keeps a pointer to the variable's value so that repeated evaluations skip the search by name.
// The pointer is used only while the generation stays the same.
class VariableNode : public Node {
 public:
  VariableNode(const MemoryVariables* vars, std::string name)
      : vars_(vars), name_(std::move(name)) {}

  void eval(Slot& out) override {
    // A variable that was not found is searched for on every evaluation, so one created later is
    // picked up.
    if (!cached_ || generation_ != vars_->generation()) {
      cached_ = vars_->find_value(name_);
      generation_ = vars_->generation();
    }
    if (!cached_) throw RuntimeError(ErrorKind::Undefined, "undefined identifier", "", name_);
    out.type = cached_->type();
    switch (out.type) {
      case 'C':
        // This views the variable's own text, so the slot must be used before the variable
        // changes.
        out.text = cached_->as_text();
        break;
      case 'N':
        out.number = cached_->as_number();
        break;
      case 'D':
        out.date = cached_->as_date().day;
        break;
      default:
        out.logical = cached_->as_logical();
    }
  }

 private:
  const MemoryVariables* vars_;
  std::string name_;
  // Not owned: it points into the variable store and is null while the name is unknown.
  const Value* cached_ = nullptr;
  std::uint64_t generation_ = 0;
};

class LiteralNode : public Node {
 public:
  LiteralNode(Slot value, std::string text) : value_(value), text_(std::move(text)) {
    // The view is set to the node's own string after the move; one into the caller's string could
    // be left dangling.
    value_.text = text_;
  }
  void eval(Slot& out) override { out = value_; }

 private:
  Slot value_;
  std::string text_;
};

}  // namespace

NodePtr make_field(Cursor* cursor, const Field& field) {
  return std::make_unique<FieldNode>(cursor, field);
}

NodePtr make_variable(const BindContext& context, std::string name) {
  return std::make_unique<VariableNode>(context.vars, std::move(name));
}

NodePtr make_literal(Slot value, std::string text) {
  return std::make_unique<LiteralNode>(value, std::move(text));
}

}  // namespace tarnix::table::detail
