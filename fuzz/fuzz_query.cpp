// Query texts from arbitrary bytes: parsed, and each term's text looked for with one typing
// error in the input itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "query/fold.h"
#include "query/folded_find.h"
#include "query/fuzzy.h"
#include "query/query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tarnix::query::Query query = tarnix::query::parse(text);
  const std::string haystack = tarnix::query::folded(text);
  for (const auto& term : query.terms) {
    if (term.kind == tarnix::query::TermKind::Year && term.low > term.high) __builtin_trap();
    static_cast<void>(tarnix::query::contains_within_one_edit(haystack, term.text));
    const bool direct = tarnix::query::folded_contains(text, term.text);
    if (direct != (haystack.find(term.text) != std::string::npos)) __builtin_trap();
  }
  return 0;
}
