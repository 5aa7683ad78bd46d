/*
 * Decides whether one record satisfies a parsed query, ranks it, and orders the resulting hits.
 * match and hit each set up a Folded for the record and call rank_of, which tests marks, years and
 * disks first, then asks place about each text term and keeps the worst rank. The Matcher holds
 * references only, so catalog, query and marks must outlive it, and the query's terms must not
 * change after construction because words_ runs parallel to them.
 */
#include "query/matcher.h"

#include <array>
#include <cstring>

#include "query/fold.h"
#include "query/folded_find.h"
#include "query/fuzzy.h"

namespace tarnix::query {
namespace {

bool at_word_start(std::string_view text, std::size_t at) {
  return at == 0 || !is_word_byte(static_cast<unsigned char>(text[at - 1]));
}

// The first 8 folded bytes, big-endian, so that integer order is text order.
std::uint64_t name_key_of(std::string_view folded_name) {
  // Missing bytes count as 0, so a short name sorts before a longer one that begins with it: "ab"
  // gives 0x6162000000000000.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < folded_name.size() ? static_cast<unsigned char>(folded_name[i]) : 0u);
  }
  return key;
}

}  // namespace

std::pair<std::uint64_t, std::uint64_t> name_keys(std::string_view folded_name) {
  // substr throws when its start lies past the end, so the start is capped at the size; a name of
  // 8 bytes or fewer gets 0 as its second key.
  return {name_key_of(folded_name),
          name_key_of(folded_name.substr(std::min<std::size_t>(8, folded_name.size())))};
}

// Only a to z are raised and other bytes stay as they are, so the names in Marks must have this
// same form for the lookups in passes_marks to succeed.
std::string mark_key(std::string_view catname) {
  std::string key(table::trim_left(table::trim_right(catname)));
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Folded text of each column, made the first time a term asks for it (in buffers each
// thread keeps, so that matching a product allocates nothing).
struct Matcher::Folded {
  Folded(const Catalog& c, std::uint32_t r) : catalog(c), recno(r) {}
  const Catalog& catalog;
  std::uint32_t recno;
  std::array<bool, kColumns> ready{};
  // The buffers are shared by all Folded objects of a thread, while `ready` belongs to one object.
  // A second Folded used on the same thread overwrites the text of the first, so finish with one
  // product before starting the next.
  static thread_local std::array<std::string, kColumns> text;

  const std::string& column(Column c) {
    const auto i = static_cast<std::size_t>(c);
    if (!ready[i]) {
      text[i].clear();
      append_folded(text[i], catalog.text(recno, c));
      ready[i] = true;
    }
    return text[i];
  }
};

thread_local std::array<std::string, kColumns> Matcher::Folded::text;

Matcher::Matcher(const Catalog& catalog, const Query& query, const Marks& marks, bool typo_tolerant)
    : catalog_(catalog), query_(query), marks_(marks), typo_tolerant_(typo_tolerant) {
  for (const Term& term : query.terms) {
    // Terms without text get an entry too, which keeps words_[t] and query_.terms[t] on the same
    // index.
    words_.emplace_back(term.text);
    if (term.kind == TermKind::Installed || term.kind == TermKind::Favourite) {
      needs_file_name_ = true;
    }
  }
}

bool Matcher::found(std::string_view text, const std::string& word) const {
  // The length is in folded bytes. With one edit allowed, a short word would match far too much:
  // "cat" would be found wherever "at" stands.
  if (typo_tolerant_ && word.size() >= 5) return contains_within_one_edit(text, word);
  return text.find(word) != std::string_view::npos;
}

bool Matcher::in_column(Folded& product, Column column, const FoldedWord& word) const {
  if (typo_tolerant_) return found(product.column(column), word.word());
  return word.in(catalog_.text(product.recno, column));
}

bool Matcher::may_rank_by_name(std::uint32_t recno, bool or_vendor) const {
  // The exact look-ups below would miss a word that is one edit off, so nothing can be ruled out
  // here. True is no promise of a match: marks and exclusions are not looked at.
  if (typo_tolerant_) return true;
  for (std::size_t t = 0; t < query_.terms.size(); ++t) {
    const Term& term = query_.terms[t];
    if (term.excluded) continue;
    switch (term.kind) {
      case TermKind::Text:
        if (words_[t].in(catalog_.text(recno, Column::Name))) break;
        if (!or_vendor || !words_[t].in(catalog_.text(recno, Column::Vendor))) return false;
        break;
      case TermKind::Name:
        if (!words_[t].in(catalog_.text(recno, Column::Name))) return false;
        break;
      case TermKind::Vendor:
        if (!or_vendor || !words_[t].in(catalog_.text(recno, Column::Vendor))) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

bool Matcher::passes_marks(std::uint32_t recno) const {
  if (!query_.include_deleted && catalog_.deleted(recno)) return false;
  const std::string key = needs_file_name_ ? mark_key(catalog_.text(recno, Column::File)) : "";
  for (const Term& term : query_.terms) {
    bool yes = true;
    switch (term.kind) {
      case TermKind::Installed:
        yes = marks_.installed.contains(key);
        break;
      case TermKind::Favourite:
        yes = marks_.favourites.contains(key);
        break;
      case TermKind::Year: {
        const int year = catalog_.year(recno);
        // Year 0 fails every range, even "..1990", whose low end is 0. An excluded year term
        // therefore keeps such a record.
        yes = year != 0 && year >= term.low && year <= term.high;
        break;
      }
      case TermKind::Disk: {
        const int disk = catalog_.disk(recno);
        yes = disk >= term.low && disk <= term.high;
        break;
      }
      default:
        // Skips the test below: with `yes` still true, an excluded text term would reject every
        // record. Text terms are left to place.
        continue;
    }
    // A wanted term must hold and an excluded one must not, so the record fails when the two flags
    // are equal.
    if (yes == term.excluded) return false;
  }
  return true;
}

// Where a text term occurs in the product, best place first; nullopt when it does not.
std::optional<Rank> Matcher::place(const Term& term, const FoldedWord& folded_word, Folded& product,
                                   Reach reach) const {
  const std::string& word = term.text;
  switch (term.kind) {
    case TermKind::Vendor:
      return in_column(product, Column::Vendor, folded_word) ? std::optional(Rank::Vendor)
                                                             : std::nullopt;
    case TermKind::Type:
      // The best rank, so that a type or file term never worsens the result rank_of builds with
      // max.
      return product.column(Column::Type).starts_with(word) ? std::optional(Rank::NameStart)
                                                            : std::nullopt;
    case TermKind::File:
      return product.column(Column::File).starts_with(word) ? std::optional(Rank::NameStart)
                                                            : std::nullopt;
    case TermKind::Name:
    case TermKind::Text: {
      // Correct only if the caller keeps the promise of MemosFirst: a word found in a memo returns
      // Description at once, even if the name holds it too.
      if (reach == Reach::MemosFirst && term.kind == TermKind::Text) {
        for (int c = kShortColumns; c < kColumns; ++c) {
          if (in_column(product, static_cast<Column>(c), folded_word)) return Rank::Description;
        }
        reach = Reach::ShortFields;  // the memos were looked at
      }
      const std::string& name = product.column(Column::Name);
      // Not NameStart, because one word cannot tell whether the name begins with the whole query;
      // rank_of decides that from leading_text.
      if (name.starts_with(word)) return Rank::NameWord;
      // Steps one byte at a time, since a first occurrence inside a word may be followed by one at
      // a word start.
      for (std::size_t at = name.find(word); at != std::string::npos;
           at = name.find(word, at + 1)) {
        if (at_word_start(name, at)) return Rank::NameWord;
      }
      // In typo mode this also accepts near matches, which rank NameInside even at the start of
      // the name.
      if (found(name, word)) return Rank::NameInside;
      if (term.kind == TermKind::Name) return std::nullopt;
      if (in_column(product, Column::Vendor, folded_word)) return Rank::Vendor;
      for (int c = static_cast<int>(Column::Type); c < kShortColumns; ++c) {
        if (in_column(product, static_cast<Column>(c), folded_word)) return Rank::OtherField;
      }
      if (reach == Reach::ShortFields) return std::nullopt;
      for (int c = kShortColumns; c < kColumns; ++c) {
        if (in_column(product, static_cast<Column>(c), folded_word)) return Rank::Description;
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<Rank> Matcher::match(std::uint32_t recno, Reach reach) const {
  Folded product(catalog_, recno);
  return rank_of(product, reach);
}

std::optional<Rank> Matcher::rank_of(Folded& product, Reach reach) const {
  if (!passes_marks(product.recno)) return std::nullopt;
  Rank worst = Rank::NameStart;
  bool any_text = false;
  for (std::size_t t = 0; t < query_.terms.size(); ++t) {
    const Term& term = query_.terms[t];
    if (!term.text_kind()) continue;  // marks were checked before
    // An excluded word must be looked for in the memos as well, or a quick ShortFields pass would
    // let through a product that the full pass drops.
    const auto where = place(term, words_[t], product, term.excluded ? Reach::AllFields : reach);
    if (term.excluded) {
      if (where) return std::nullopt;
      continue;
    }
    if (!where) return std::nullopt;
    if (term.kind == TermKind::Text || term.kind == TermKind::Name) any_text = true;
    // Later Rank values are worse, so max keeps the weakest place among the terms.
    worst = std::max(worst, *where);
  }
  if (!any_text) return Rank::NameStart;
  const std::string& name = product.column(Column::Name);
  // For the query "disk" and the name "disk copy", place gives NameWord and this test lifts the
  // result to NameStart.
  if (!query_.leading_text.empty() && name.starts_with(query_.leading_text)) {
    return Rank::NameStart;
  }
  return worst;
}

std::optional<Hit> Matcher::hit(std::uint32_t recno, Reach reach) const {
  Folded product(catalog_, recno);
  const auto rank = rank_of(product, reach);
  if (!rank) return std::nullopt;
  const std::string& name = product.column(Column::Name);
  const auto [first, second] = name_keys(name);
  return Hit{first, second, recno, *rank};
}

bool hit_before(const Catalog& catalog, const Hit& a, const Hit& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  return name_before(catalog, a, b);
}

bool name_before(const Catalog& catalog, const Hit& a, const Hit& b) {
  if (a.name_key != b.name_key) return a.name_key < b.name_key;
  if (a.name_key2 != b.name_key2) return a.name_key2 < b.name_key2;
  // A record is never before itself, as a strict order for sorting requires.
  if (a.recno == b.recno) return false;
  // The rest of the names, folded byte by byte as stored (both are as wide as the field).
  const std::string_view x = catalog.stored(a.recno, Column::Name);
  const std::string_view y = catalog.stored(b.recno, Column::Name);
  // The keys have settled the first 16 folded bytes, so the comparison goes on from byte 16.
  for (std::size_t i = 16; i < x.size() && i < y.size(); ++i) {
    const unsigned char p = fold_byte(static_cast<unsigned char>(x[i]));
    const unsigned char q = fold_byte(static_cast<unsigned char>(y[i]));
    if (p != q) return p < q;
  }
  // Equal names fall back to the record number, so two different records never tie.
  return a.recno < b.recno;
}

}  // namespace tarnix::query
