// Expression texts to trees: a tokenizer and a recursive-descent parser with the usual
// precedence (unary, power, * / %, + -, comparisons and $, .NOT., .AND., .OR.).
#include <cctype>
#include <charconv>

#include "platform/runtime_error.h"
#include "platform/table/expression_nodes.h"
#include "platform/text.h"

namespace tarnix::table::detail {

namespace {

// Turns the text of one expression into a tree of nodes in a single left-to-right pass with one
// token of lookahead. advance() replaces token_ with the next token, and the parse methods look at
// it and move on only once they have decided to use it. Each precedence level calls the next
// tighter one; parentheses and call arguments start again at parse_or(). Names are bound while
// parsing, against the cursor that is current in the context, so that cursor and its table must be
// set beforehand. Malformed text ends in fail(), unknown functions and aliased fields in a
// RuntimeError.
constexpr int depth_limit = 200;

enum class Kind { End, Number, String, Name, Symbol, DotWord };

struct Token {
  Kind kind = Kind::End;
  std::string text;  // symbols as written, names and dot words upper case
  double number = 0;
};

std::string upper_copy(std::string_view name) {
  return text::upper(name);
}

class Parser {
 public:
  // Reads the first token at once, so the parse methods can rely on token_, and bad text can
  // already fail here. The text is only viewed and must outlive the parser.
  Parser(std::string_view text, BindContext& context) : text_(text), context_(context) {
    advance();
  }

  NodePtr parse() {
    NodePtr root = parse_or();
    // Anything left after a whole expression is an error: "a b" stops at b.
    if (token_.kind != Kind::End) fail();
    return root;
  }

 private:
  [[noreturn]] void fail() { expression_error(text_); }

  bool is_name_char(char c) const {
    // The cast matters: the cctype functions are undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  }

  void advance() {
    while (pos_ < text_.size() && text::white_space.find(text_[pos_]) != std::string_view::npos)
      ++pos_;
    // The fresh token has kind End, which is what remains when the text has run out.
    token_ = Token{};
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    // Must come before the dot word test: ".5" is a number, while ".T." goes on to
    // read_dot_word().
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && pos_ + 1 < text_.size() &&
         std::isdigit(static_cast<unsigned char>(text_[pos_ + 1]))))
      return read_number();
    if (c == '"' || c == '\'' || c == '[') return read_string(c == '[' ? ']' : c);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return read_name();
    if (c == '.') return read_dot_word();
    read_symbol();
  }

  void read_number() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
      ++pos_;
    token_.kind = Kind::Number;
    const auto [end, ec] =
        std::from_chars(text_.data() + start, text_.data() + pos_, token_.number);
    // The scan takes any run of digits and dots, and the conversion must use all of it. For
    // "1.2.3" it stops after "1.2", so the text is rejected, as is a number out of range for a
    // double.
    if (ec != std::errc() || end != text_.data() + pos_) fail();
  }

  void read_string(char close) {
    // The first closing character ends the string; there is no escape. A string that holds one
    // kind of quote has to be written with another delimiter.
    const std::size_t end = text_.find(close, pos_ + 1);
    if (end == std::string_view::npos) fail();
    token_.kind = Kind::String;
    token_.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end + 1;
  }

  void read_name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    token_.kind = Kind::Name;
    token_.text = upper_copy(text_.substr(start, pos_ - start));
  }

  void read_dot_word() {
    const std::size_t end = text_.find('.', pos_ + 1);
    if (end == std::string_view::npos) fail();
    token_.kind = Kind::DotWord;
    // The word is not checked here. An unknown one fails later, as an operand or as text left
    // over.
    token_.text = upper_copy(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end + 1;
  }

  void read_symbol() {
    static constexpr std::string_view two[] = {"==", "<>", "!=", "<=", ">=", "**", "->"};
    // Pairs go first, otherwise "<=" would be read as "<" and then "=".
    for (std::string_view s : two) {
      if (text_.substr(pos_, 2) == s) {
        token_ = {Kind::Symbol, std::string(s), 0};
        pos_ += 2;
        return;
      }
    }
    if (std::string_view("+-*/%^=<>#$(),!").find(text_[pos_]) == std::string_view::npos) fail();
    token_ = {Kind::Symbol, std::string(1, text_[pos_]), 0};
    ++pos_;
  }

  bool at_symbol(std::string_view s) const {
    return token_.kind == Kind::Symbol && token_.text == s;
  }
  bool at_dot(std::string_view w) const { return token_.kind == Kind::DotWord && token_.text == w; }

  void require(std::string_view s) {
    if (!at_symbol(s)) fail();
    advance();
  }

  // Bounds the recursion, and so the stack used, by counting levels for as long as each guard
  // lives. The outermost parse_or() is level 1 and each parenthesis adds one, so 199 nested
  // parentheses pass and 200 fail. A nested call adds two, one in parse_call() and one for its
  // argument.
  struct Depth {
    int& depth;
    Depth(int& d, Parser& p) : depth(d) {
      if (++depth > depth_limit) p.fail();
    }
    ~Depth() { --depth; }
  };

  std::unique_ptr<Call> call(Call::Impl impl) {
    auto node = std::make_unique<Call>(impl);
    node->context = &context_;
    // The node keeps the cursor current at parse time, whatever becomes current later.
    node->cursor = context_.current;
    return node;
  }

  // One connective over a run of operands: a .AND. b .AND. c.
  NodePtr parse_chain(std::string_view word, Call::Impl impl, NodePtr (Parser::*next)()) {
    NodePtr first = (this->*next)();
    // Without the connective the operand is returned as it is, with no node around it.
    if (!at_dot(word)) return first;
    auto node = call(impl);
    node->add(std::move(first));
    while (at_dot(word)) {
      advance();
      node->add((this->*next)());
    }
    return node;
  }

  NodePtr parse_or() {
    Depth d(depth_, *this);
    return parse_chain("OR", or_operator(), &Parser::parse_and);
  }
  NodePtr parse_and() { return parse_chain("AND", and_operator(), &Parser::parse_not); }

  // Looser than comparisons: .NOT. a = b negates the whole comparison.
  NodePtr parse_not() {
    if (at_dot("NOT") || at_symbol("!")) {
      Depth d(depth_, *this);
      advance();
      auto node = call(not_operator());
      node->add(parse_not());
      return node;
    }
    return parse_relation();
  }

  NodePtr parse_relation() {
    NodePtr left = parse_additive();
    while (token_.kind == Kind::Symbol) {
      // Looked up before advance(), which overwrites the token's text. A null result ends the run
      // and leaves the token to the caller. Comparisons group to the left: a = b = c compares the
      // result of a = b with c.
      const Call::Impl impl = binary_operator(token_.text);
      if (!impl || token_.text == "-" || token_.text == "*" || token_.text == "/" ||
          token_.text == "%" || token_.text == "**" || token_.text == "^")
        break;
      advance();
      left = binary(impl, std::move(left), parse_additive());
    }
    return left;
  }

  NodePtr binary(Call::Impl impl, NodePtr left, NodePtr right) {
    auto node = call(impl);
    node->add(std::move(left));
    node->add(std::move(right));
    return node;
  }

  // a + b + c becomes one joining node; "-" stays binary.
  NodePtr parse_additive() {
    NodePtr current = parse_multiplicative();
    Call* sum = nullptr;  // `current` when it is a joining node made here
    while (at_symbol("+") || at_symbol("-")) {
      const bool add = at_symbol("+");
      advance();
      NodePtr right = parse_multiplicative();
      if (!add) {
        current = binary(binary_operator("-"), std::move(current), std::move(right));
        // The join now sits under the minus, so a later "+" needs a new one. In a + b - c + d,
        // adding d to the old join would give (a + b + d) - c, which is wrong for strings.
        sum = nullptr;
        continue;
      }
      if (!sum) {
        auto joined = call(concat_or_add());
        joined->add(std::move(current));
        // Moving the owning pointer does not move the node, so sum stays valid. A join from
        // parentheses, as in (a + b) + c, is not extended but becomes the first operand.
        sum = joined.get();
        current = std::move(joined);
      }
      sum->add(std::move(right));
    }
    return current;
  }

  NodePtr parse_multiplicative() {
    NodePtr left = parse_unary();
    while (at_symbol("*") || at_symbol("/") || at_symbol("%")) {
      const Call::Impl impl = binary_operator(token_.text);
      advance();
      left = binary(impl, std::move(left), parse_unary());
    }
    return left;
  }

  // A sign binds looser than power, so -2^2 is -(2^2) = -4. The exponent is parsed by this same
  // method, which allows 2^-1 and groups to the right: 2^3^2 is 2^9 = 512. A plus sign leaves no
  // node.
  NodePtr parse_unary() {
    if (at_symbol("-") || at_symbol("+")) {
      Depth d(depth_, *this);
      const bool minus = at_symbol("-");
      advance();
      NodePtr operand = parse_unary();
      if (!minus) return operand;
      auto node = call(negate_operator());
      node->add(std::move(operand));
      return node;
    }
    NodePtr base = parse_primary();
    if (at_symbol("**") || at_symbol("^")) {
      Depth d(depth_, *this);
      advance();
      return binary(binary_operator("^"), std::move(base), parse_unary());
    }
    return base;
  }

  NodePtr parse_primary() {
    // A copy, since advance() overwrites token_ before the value is used.
    Token t = token_;
    switch (t.kind) {
      case Kind::Number: {
        advance();
        Slot s;
        s.type = 'N';
        s.number = t.number;
        return make_literal(s);
      }
      case Kind::String: {
        advance();
        return make_literal(Slot{}, std::move(t.text));
      }
      case Kind::DotWord:
        return parse_logical_literal();
      case Kind::Name:
        return parse_name();
      default:
        break;
    }
    // Empty text, a missing operand and a stray operator all end up here.
    if (!at_symbol("(")) fail();
    advance();
    NodePtr inner = parse_or();
    require(")");
    return inner;
  }

  NodePtr parse_logical_literal() {
    const std::string w = token_.text;
    if (w != "T" && w != "F" && w != "Y" && w != "N") fail();
    advance();
    Slot s;
    s.type = 'L';
    s.logical = w == "T" || w == "Y";
    return make_literal(s);
  }

  NodePtr parse_name() {
    const std::string name = token_.text;
    advance();
    if (at_symbol("(")) return parse_call(name);
    if (at_symbol("->")) {
      advance();
      if (token_.kind != Kind::Name) fail();
      const std::string field = token_.text;
      advance();
      return aliased(name, field);
    }
    return plain_name(name);
  }

  NodePtr plain_name(const std::string& name) {
    // Only the first ten characters count: CUSTOMER_NUMBER is looked up as CUSTOMER_N, and longer
    // names that agree that far are the same.
    const std::string cut = name.substr(0, 10);
    if (Cursor* k = context_.current; k && k->table) {
      const int index = k->table->field_index(cut);
      // A field hides a variable of the same name. A name that is no field becomes a variable
      // without any error here.
      if (index >= 0) return make_field(k, k->table->fields()[static_cast<std::size_t>(index)]);
    }
    return make_variable(context_, cut);
  }

  NodePtr aliased(const std::string& alias, const std::string& name) {
    const std::string cut = name.substr(0, 10);
    if (alias == "M" || alias == "MEMVAR") return make_variable(context_, cut);
    Cursor* k = context_.alias ? context_.alias(alias) : nullptr;
    const int index = k && k->table ? k->table->field_index(cut) : -1;
    // Unlike a plain name, there is no falling back to a variable: an unknown alias, a cursor
    // without a table and a missing field all give this error.
    if (index < 0)
      throw RuntimeError(ErrorKind::Undefined, "undefined identifier", "", alias + "->" + cut);
    // Set only for a cursor other than the current one, and not cleared by the parser.
    if (k != context_.current) context_.reads_other_areas = true;
    return make_field(k, k->table->fields()[static_cast<std::size_t>(index)]);
  }

  NodePtr parse_call(const std::string& name) {
    Depth d(depth_, *this);
    // Looked up before the arguments are parsed, so an unknown function is reported ahead of
    // errors inside its parentheses.
    const FunctionInfo* f = find_function(name);
    if (!f) throw RuntimeError(ErrorKind::Undefined, "missing EXTERNAL", "", name);
    advance();  // "("
    auto node = call(f->impl);
    if (!at_symbol(")")) {
      node->add(parse_or());
      while (at_symbol(",")) {
        advance();
        node->add(parse_or());
      }
    }
    require(")");
    const int count = static_cast<int>(node->args.size());
    // Must precede fuse_upper(), which reads the first argument without checking that there is
    // one.
    if (count < f->min_args || count > f->max_args) fail();
    return fuse_upper(std::move(node), *f);
  }

  // UPPER over a join upper-cases while joining, in one pass.
  NodePtr fuse_upper(std::unique_ptr<Call> node, const FunctionInfo& f) {
    if (std::string_view(f.name) != "UPPER") return node;
    auto* inner = dynamic_cast<Call*>(node->args[0].get());
    // Parentheses leave no node, so UPPER((a + b)) is fused too, while UPPER(a - b) keeps its own
    // call.
    if (!inner || inner->impl != concat_or_add()) return node;
    inner->fold_upper = true;
    // The join takes the place of the UPPER node, which is destroyed on return.
    return std::move(node->args[0]);
  }

  std::string_view text_;
  BindContext& context_;
  std::size_t pos_ = 0;
  Token token_;
  int depth_ = 0;
};

}  // namespace

NodePtr parse_expression(std::string_view text, BindContext& context) {
  return Parser(text, context).parse();
}

}  // namespace tarnix::table::detail
