#pragma once
// The tree a compiled expression is made of. Every node owns the buffer its text result lives
// in, so evaluating a tree again allocates nothing once the buffers have grown.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/dbf_table.h"
#include "platform/table/memory_variables.h"

namespace tarnix::table::detail {

// The record pointer of one work area.
struct Cursor {
  std::shared_ptr<const DbfTable> table;
  std::uint32_t recno = 1;
  bool eof = true;
  bool bof = false;
  bool found = false;
  bool on_record() const { return table && !eof && recno >= 1 && recno <= table->record_count(); }
};

// What names and functions are bound to when a text is compiled.
struct BindContext {
  Cursor* current = nullptr;                             // the selected area
  std::function<Cursor*(std::string_view alias)> alias;  // nullptr when there is no such area
  const MemoryVariables* vars = nullptr;
  const bool* exact = nullptr;
  bool reads_other_areas = false;  // set while parsing when a field of another area is named
};

// One intermediate result; text views point into a node's buffer, a record or a variable.
struct Slot {
  char type = 'C';
  std::string_view text;
  double number = 0;
  std::int32_t date = 0;
  bool logical = false;
};

class Node {
 public:
  virtual ~Node() = default;
  virtual void eval(Slot& out) = 0;
  // A character or date field gives its stored bytes, which are already its key bytes, when
  // they are sound; false means: evaluate instead.
  virtual bool stored_key(std::string_view& /*out*/) { return false; }
};
using NodePtr = std::unique_ptr<Node>;

// Every operator and function: an implementation, its operands and a scratch buffer.
struct Call : Node {
  using Impl = void (*)(Call&, Slot&);
  explicit Call(Impl i) : impl(i) {}
  void eval(Slot& out) override { impl(*this, out); }
  Slot& arg(std::size_t i) {
    args[i]->eval(slots[i]);
    return slots[i];
  }
  void add(NodePtr node) {
    args.push_back(std::move(node));
    slots.emplace_back();
  }

  Impl impl;
  std::vector<NodePtr> args;
  std::vector<Slot> slots;
  std::string buffer;
  bool fold_upper = false;  // a concatenation that upper-cases while it joins
  const BindContext* context = nullptr;
  Cursor* cursor = nullptr;
};

[[noreturn]] void type_mismatch();
[[noreturn]] void expression_error(std::string_view text);
void expect(const Slot& slot, char type);

// Parses `text` into a tree bound through `context`.
NodePtr parse_expression(std::string_view text, BindContext& context);

// Looks a function up by name (four letters or more may abbreviate it); nullptr if unknown.
struct FunctionInfo {
  const char* name;
  int min_args, max_args;
  Call::Impl impl;
};
const FunctionInfo* find_function(std::string_view upper_name);

// Operators, for the parser.
Call::Impl binary_operator(std::string_view op);
Call::Impl concat_or_add();
Call::Impl negate_operator();
Call::Impl not_operator();
Call::Impl and_operator();
Call::Impl or_operator();

// Names.
NodePtr make_field(Cursor* cursor, const Field& field);
NodePtr make_variable(const BindContext& context, std::string name);
NodePtr make_literal(Slot value, std::string text = {});

// Shared text helpers.
extern const std::array<unsigned char, 256> upper_table;
void append_text(std::string& buffer, std::string_view text, bool fold_upper);
bool text_equal_prefix(std::string_view left, std::string_view right, bool exact);
int compare_text(std::string_view left, std::string_view right, bool exact);

}  // namespace tarnix::table::detail

namespace tarnix::table::detail {
struct CompiledExpression {
  BindContext context;
  std::string text;
  NodePtr root;
  Slot result;
};
}  // namespace tarnix::table::detail
