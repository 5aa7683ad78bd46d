/*
 * Turns the typed text into a Query. parse takes tokens from Tokenizer, strips a leading minus and
 * hands the rest to read_term, which tries the keywords, then the field prefixes, then plain text.
 * A token that cannot be read goes to `problems` and parsing goes on, so half-typed input still
 * yields the other terms.
 */
#include "query/query.h"

#include <charconv>
#include <optional>

#include "query/fold.h"

namespace tarnix::query {
namespace {

// The words are in lower case because read_term compares them with folded text.
struct Prefix {
  std::string_view word;
  TermKind kind;
};
constexpr Prefix field_prefixes[] = {{"name:", TermKind::Name}, {"vendor:", TermKind::Vendor},
                                     {"type:", TermKind::Type}, {"file:", TermKind::File},
                                     {"year:", TermKind::Year}, {"disk:", TermKind::Disk}};
constexpr Prefix keywords[] = {{"installed", TermKind::Installed},
                               {"favourite", TermKind::Favourite},
                               {"favorite", TermKind::Favourite}};

// Splits the text into tokens: runs of non-blanks, where a double quote runs to the next one
// (or the end) and may follow a prefix such as - or name:.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  struct Token {
    std::string raw;      // as typed, quotes removed
    bool quoted = false;  // some part was in quotes
  };
  std::optional<Token> next() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    Token token;
    while (pos_ < text_.size() && !is_blank(text_[pos_])) {
      if (text_[pos_] != '"') {
        token.raw += text_[pos_++];
        continue;
      }
      // Quoted text joins what stands around it: name:"disk copy" becomes the single token
      // name:disk copy, blank included.
      token.quoted = true;
      const std::size_t close = text_.find('"', pos_ + 1);
      const std::size_t end = close == std::string_view::npos ? text_.size() : close;
      token.raw += text_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = close == std::string_view::npos ? end : end + 1;
    }
    return token;
  }

 private:
  static bool is_blank(char c) { return c == ' ' || c == '\t'; }
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number: "", "12a", "-5" and values too large for int are all
  // refused.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "1993" or "1990..1994" (either end may be left out: "..1990", "1995..").
bool read_range(std::string_view text, Term& term, int max) {
  // "1990..1994" splits into 1990 and 1994; without dots both ends are the same text, so "1993"
  // gives 1993 to 1993. `max` only fills an open upper end and does not limit a typed number.
  const std::size_t dots = text.find("..");
  const std::string_view low = dots == std::string_view::npos ? text : text.substr(0, dots);
  const std::string_view high = dots == std::string_view::npos ? text : text.substr(dots + 2);
  if (low.empty() && high.empty()) return false;
  const auto lo = low.empty() ? std::optional<int>(0) : number(low);
  const auto hi = high.empty() ? std::optional<int>(max) : number(high);
  if (!lo || !hi || *lo > *hi) return false;
  term.low = *lo;
  term.high = *hi;
  return true;
}

// One token as a term; false when it cannot be read.
bool read_term(const Tokenizer::Token& token, std::string_view body, Term& term) {
  const std::string lower = folded(body);
  // Quotes turn a keyword into ordinary text, so "installed" in quotes searches for the word.
  if (!token.quoted) {
    for (const Prefix& k : keywords) {
      if (lower == k.word) return term.kind = k.kind, true;
    }
  }
  for (const Prefix& p : field_prefixes) {
    if (!lower.starts_with(p.word)) continue;
    term.kind = p.kind;
    const std::string_view value = body.substr(p.word.size());
    if (p.kind == TermKind::Year) return read_range(value, term, 9999);
    if (p.kind == TermKind::Disk) return read_range(value, term, 999);
    term.text = folded(value);
    // A bare "name:" has nothing to look for and is reported as a problem.
    return !term.text.empty();
  }
  term.text = lower;
  return !term.text.empty();
}

}  // namespace

Query parse(std::string_view text) {
  Query query;
  Tokenizer tokens(text);
  while (auto token = tokens.next()) {
    std::string_view body = token->raw;
    Term term;
    // The size test keeps a lone minus from becoming an exclusion of nothing.
    if (body.size() > 1 && body.front() == '-') {
      term.excluded = true;
      body.remove_prefix(1);
    }
    // A switch for the whole query, not a term; quoted or with a minus, the word is read as a term
    // instead.
    if (!token->quoted && !term.excluded && folded(body) == "deleted") {
      query.include_deleted = true;
      continue;
    }
    if (body.empty() || body == "-") continue;  // a lone minus while typing
    if (!read_term(*token, body, term)) {
      query.problems.push_back(token->raw);
      continue;
    }
    // Excluded words stay out, since a matching name cannot begin with them. The rest are joined
    // by one blank: disk year:1990 copy gives "disk copy".
    if ((term.kind == TermKind::Text || term.kind == TermKind::Name) && !term.excluded) {
      if (!query.leading_text.empty()) query.leading_text += ' ';
      query.leading_text += term.text;
    }
    query.terms.push_back(std::move(term));
  }
  return query;
}

}  // namespace tarnix::query
