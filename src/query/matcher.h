#pragma once
// Whether one product matches a query, and how well: rank 0 when its name starts with the
// query's words, then a word of the name, elsewhere in the name, the vendor, the other fields,
// the description.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "query/catalog.h"
#include "query/folded_find.h"
#include "query/query.h"

namespace tarnix::query {

// Products marked by the user or the host, by library file name (upper case, no blanks).
struct Marks {
  std::set<std::string> installed;
  std::set<std::string> favourites;
};

enum class Rank : std::uint8_t {
  NameStart,
  NameWord,
  NameInside,
  Vendor,
  OtherField,
  Description,
};

// The short fields only (quick first answers), or every field. MemosFirst is every field for
// products whose short fields are known not to hold every word: such a product can only rank
// Description, so each word is looked for in the memos first and the rank is the same.
enum class Reach { ShortFields, AllFields, MemosFirst };

struct Hit {
  std::uint64_t name_key = 0;   // the first 8 bytes of the folded name, for ordering
  std::uint64_t name_key2 = 0;  // the next 8
  std::uint32_t recno = 0;
  Rank rank = Rank::NameStart;
};

class Matcher {
 public:
  // `typo_tolerant`: words of five letters or more may be off by one edit.
  Matcher(const Catalog& catalog, const Query& query, const Marks& marks,
          bool typo_tolerant = false);

  // The rank when the product matches. With ShortFields, a product that needs a memo field
  // for one of its words does not match (exclusions still look at every field).
  std::optional<Rank> match(std::uint32_t recno, Reach reach) const;
  std::optional<Hit> hit(std::uint32_t recno, Reach reach) const;
  // False when the product cannot rank by its name (NameInside or better): a word of the
  // query is not in its name; with `or_vendor`, when it cannot rank Vendor or better: a word
  // is in neither its name nor its vendor. Quick: it folds nothing.
  bool may_rank_by_name(std::uint32_t recno, bool or_vendor) const;

 private:
  struct Folded;  // the product's folded fields, filled as needed
  bool passes_marks(std::uint32_t recno) const;
  std::optional<Rank> rank_of(Folded& product, Reach reach) const;
  std::optional<Rank> place(const Term& term, const FoldedWord& word, Folded& product,
                            Reach reach) const;
  bool found(std::string_view text, const std::string& word) const;
  // The word in a column other than the name (read as stored unless typos are allowed).
  bool in_column(Folded& product, Column column, const FoldedWord& word) const;

  const Catalog& catalog_;
  const Query& query_;
  const Marks& marks_;
  bool typo_tolerant_;
  bool needs_file_name_ = false;
  std::vector<FoldedWord> words_;  // each term's text, ready to be looked for
};

// Orders hits: rank, then name (folded), then record number.
bool hit_before(const Catalog& catalog, const Hit& a, const Hit& b);
// The same order without the rank.
bool name_before(const Catalog& catalog, const Hit& a, const Hit& b);

// The two name keys of a folded name (first and next 8 bytes, big-endian, blanks as 0).
std::pair<std::uint64_t, std::uint64_t> name_keys(std::string_view folded_name);

// The library file name of a record as Marks keep it.
std::string mark_key(std::string_view catname);

}  // namespace tarnix::query
