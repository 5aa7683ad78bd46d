#include "query/column_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "query/fold.h"

namespace tarnix::query {
namespace {

// The first 8 folded bytes, big-endian, so that most comparisons are of two integers; texts
// with the same first 8 compare the rest byte by byte.
std::uint64_t text_prefix(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < text.size() ? fold_byte(static_cast<unsigned char>(text[i])) : 0u);
  }
  return key;
}

// <0, 0, >0 as the folded texts compare from byte 8 on (a text that is a prefix comes first).
int compare_rest(std::string_view x, std::string_view y) {
  for (std::size_t i = 8; i < x.size() && i < y.size(); ++i) {
    const unsigned char p = fold_byte(static_cast<unsigned char>(x[i]));
    const unsigned char q = fold_byte(static_cast<unsigned char>(y[i]));
    if (p != q) return p < q ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

std::uint64_t digits_value(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;  // blank or damaged: no value
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

Column text_column(SortBy sort) {
  switch (sort) {
    case SortBy::Vendor:
      return Column::Vendor;
    case SortBy::Type:
      return Column::Type;
    default:
      return Column::Name;
  }
}

struct Keyed {
  std::uint64_t key;  // the text's prefix, or the number
  bool missing;       // no year, disk or date: last either way
  Hit hit;
};

Keyed keyed(const Catalog& catalog, const Hit& hit, SortBy sort) {
  switch (sort) {
    case SortBy::Year: {
      const std::uint64_t value = digits_value(catalog.reldate(hit.recno));
      return {value, value == 0, hit};
    }
    case SortBy::RecentlyAdded: {
      const std::uint64_t value = digits_value(catalog.adddate(hit.recno));
      return {value, value == 0, hit};
    }
    case SortBy::Disk: {
      // Disk 0 is what a blank field reads as, and the list shows no disk for it.
      const int disk = catalog.disk(hit.recno);
      return {static_cast<std::uint64_t>(disk < 0 ? 0 : disk), disk <= 0, hit};
    }
    default:
      return {text_prefix(catalog.text(hit.recno, text_column(sort))), false, hit};
  }
}

}  // namespace

void order_by_column(const Catalog& catalog, std::vector<Hit>& hits, SortBy sort, bool descending) {
  if (sort == SortBy::Relevance) {
    if (descending) std::reverse(hits.begin(), hits.end());
    return;
  }
  // Most recent first is the natural order of the date column.
  if (sort == SortBy::RecentlyAdded) descending = !descending;
  const bool by_text = sort == SortBy::Name || sort == SortBy::Vendor || sort == SortBy::Type;
  const Column column = text_column(sort);
  std::vector<Keyed> list;
  list.reserve(hits.size());
  for (const Hit& hit : hits) list.push_back(keyed(catalog, hit, sort));
  // -1, 0, 1 as a's column stands before, level with or after b's, ascending.
  const auto column_order = [&](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    if (!by_text) return 0;
    return compare_rest(catalog.text(a.hit.recno, column), catalog.text(b.hit.recno, column));
  };
  std::sort(list.begin(), list.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.missing != b.missing) return b.missing;
    const int order = a.missing ? 0 : column_order(a, b);
    if (order != 0) return descending ? order > 0 : order < 0;
    return name_before(catalog, a.hit, b.hit);
  });
  for (std::size_t i = 0; i < list.size(); ++i) hits[i] = list[i].hit;
}

}  // namespace tarnix::query
