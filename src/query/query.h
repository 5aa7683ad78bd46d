#pragma once
// The query language of the search command and the list view, parsed into terms:
//   words            all must occur (in any order) in the product's text fields or description
//   "two words"      a phrase, found as it is written
//   -word, -"a b"    the product must not contain it (field terms too: -installed, -type:ARC)
//   name: vendor: type: file:    the text in that field only (type: and file: from its start)
//   year:1993  year:1990..1994   the release year, or a range of years
//   disk:12                      the library disk number
//   installed  favourite         installed products, favourites
//   deleted                      records marked deleted are included (left out otherwise)
// Letters compare without regard to case or accents. Parsing is pure and never fails: a term
// it cannot read becomes a problem the caller shows, and the rest still applies.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::query {

enum class TermKind { Text, Name, Vendor, Type, File, Year, Disk, Installed, Favourite };

struct Term {
  TermKind kind = TermKind::Text;
  bool excluded = false;
  std::string text;       // folded (text kinds)
  int low = 0, high = 0;  // Year, Disk: inclusive range
  bool text_kind() const { return kind <= TermKind::File; }
  friend bool operator==(const Term&, const Term&) = default;
};

struct Query {
  std::vector<Term> terms;
  bool include_deleted = false;
  std::vector<std::string> problems;  // terms that could not be read, as typed
  // The plain words, phrases and name: terms in the order typed, folded and joined by one blank:
  // what a name must start with to rank first.
  std::string leading_text;

  bool empty() const { return terms.empty(); }
};

// `text` is code page 437.
Query parse(std::string_view text);

}  // namespace tarnix::query
