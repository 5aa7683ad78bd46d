/*
 * Evaluates a compiled tree into the result slot kept beside it and hands that out as a Value or a
 * logical answer; copies of an Expression share the tree and the slot.
 */
#include "platform/table/expression.h"

#include "platform/runtime_error.h"
#include "platform/table/expression_nodes.h"

namespace tarnix::table {

namespace detail {

Value to_value(const Slot& slot) {
  switch (slot.type) {
    case 'N':
      return Value::number(slot.number);
    case 'D':
      return Value::date(Date{slot.date});
    case 'L':
      return Value::logical(slot.logical);
    default:
      // The slot only views its text, so the bytes are copied here, before another evaluation can
      // overwrite them.
      return Value::text(std::string(slot.text));
  }
}

}  // namespace detail

Expression::Expression(std::shared_ptr<detail::CompiledExpression> compiled)
    : compiled_(std::move(compiled)) {}

Value Expression::evaluate() const {
  if (!compiled_) return Value();
  compiled_->root->eval(compiled_->result);
  return detail::to_value(compiled_->result);
}

bool Expression::test() const {
  if (!compiled_) return true;
  compiled_->root->eval(compiled_->result);
  if (compiled_->result.type != 'L') detail::type_mismatch();
  return compiled_->result.logical;
}

const std::string& Expression::text() const {
  static const std::string none;
  return compiled_ ? compiled_->text : none;
}

}  // namespace tarnix::table
