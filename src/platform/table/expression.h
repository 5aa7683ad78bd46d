#pragma once
// A compiled expression text: parsed once into a tree, evaluated many times against the
// engine's current state (work areas, record pointers, memory variables).
#include <memory>
#include <string>

#include "platform/table/value.h"

namespace tarnix::table {

namespace detail {
struct CompiledExpression;
}

class Expression {
 public:
  Expression() = default;
  explicit Expression(std::shared_ptr<detail::CompiledExpression> compiled);

  // Raises RuntimeError ("type mismatch", "undefined identifier", ...) when evaluation fails.
  Value evaluate() const;
  // Evaluates and requires a logical result ("type mismatch" otherwise); an empty
  // Expression (no text) holds, and evaluates to "".
  bool test() const;
  // The expression as written.
  const std::string& text() const;
  bool empty() const { return compiled_ == nullptr; }

 private:
  std::shared_ptr<detail::CompiledExpression> compiled_;
};

}  // namespace tarnix::table
