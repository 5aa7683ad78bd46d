#include "query/column_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "query/fold.h"
#include "query/name_order.h"
#include "query/parallel_sort.h"

namespace tarnix::query {
namespace {

// 8 folded bytes from `from` on, big-endian, so that comparisons are of integers; texts with
// the same first 32 (wider than the fields are as a rule) compare the rest byte by byte.
std::uint64_t text_key(std::string_view text, std::size_t from) {
  std::uint64_t key = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    key = key << 8 | (i < text.size() ? fold_byte(static_cast<unsigned char>(text[i])) : 0u);
  }
  return key;
}

constexpr int keys = 4;
constexpr std::size_t keyed_bytes = 8 * keys;

// <0, 0, >0 as the folded texts compare from byte 32 on (a text that is a prefix comes first).
int compare_rest(std::string_view x, std::string_view y) {
  for (std::size_t i = keyed_bytes; i < x.size() && i < y.size(); ++i) {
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
  std::uint64_t key[keys];  // the text's first 32 folded bytes, or the number
  std::uint32_t place;      // the name's place in the names in order: ties go by it
  bool missing;             // no year, disk or date: last either way
  bool longer;              // the text goes on past the keys
  Hit hit;
};

Keyed keyed(const Catalog& catalog, const NameOrder& names, const Hit& hit, SortBy sort) {
  Keyed k{{}, names.place(hit.recno), false, false, hit};
  switch (sort) {
    case SortBy::Name:
      break;  // the place is the name's order
    case SortBy::Year:
      k.key[0] = digits_value(catalog.reldate(hit.recno));
      k.missing = k.key[0] == 0;
      break;
    case SortBy::RecentlyAdded:
      k.key[0] = digits_value(catalog.adddate(hit.recno));
      k.missing = k.key[0] == 0;
      break;
    case SortBy::Disk: {
      // Disk 0 is what a blank field reads as, and the list shows no disk for it.
      const int disk = catalog.disk(hit.recno);
      k.key[0] = static_cast<std::uint64_t>(disk < 0 ? 0 : disk);
      k.missing = disk <= 0;
      break;
    }
    default: {
      const std::string_view text = catalog.text(hit.recno, text_column(sort));
      for (int i = 0; i < keys; ++i) k.key[i] = text_key(text, 8 * static_cast<std::size_t>(i));
      k.longer = text.size() > keyed_bytes;
      break;
    }
  }
  return k;
}

}  // namespace

void order_by_column(const Catalog& catalog, std::vector<Hit>& hits, SortBy sort, bool descending) {
  if (sort == SortBy::Relevance) {
    if (descending) std::reverse(hits.begin(), hits.end());
    return;
  }
  // Most recent first is the natural order of the date column.
  if (sort == SortBy::RecentlyAdded) descending = !descending;
  const NameOrder& names = catalog.name_order();
  const Column column = text_column(sort);
  // The keys are read on several threads: reading the column is most of the work.
  std::vector<Keyed> list(hits.size());
  const std::size_t chunks = (hits.size() + kItemsPerBucket - 1) / kItemsPerBucket;
  table::for_each_chunk(
      static_cast<unsigned>(std::clamp<std::size_t>(chunks, 1, table::worker_limit())), chunks,
      [&](unsigned, std::size_t chunk) {
        const std::size_t end = std::min(hits.size(), (chunk + 1) * kItemsPerBucket);
        for (std::size_t i = chunk * kItemsPerBucket; i < end; ++i) {
          list[i] = keyed(catalog, names, hits[i], sort);
        }
      });
  // -1, 0, 1 as a's column stands before, level with or after b's, ascending.
  const auto column_order = [&](const Keyed& a, const Keyed& b) {
    if (sort == SortBy::Name) return a.place < b.place ? -1 : 1;
    for (int k = 0; k < keys; ++k) {
      if (a.key[k] != b.key[k]) return a.key[k] < b.key[k] ? -1 : 1;
    }
    if (!a.longer && !b.longer) return 0;
    return compare_rest(catalog.text(a.hit.recno, column), catalog.text(b.hit.recno, column));
  };
  parallel_sort(list, [&](const Keyed& a, const Keyed& b) {
    if (a.missing != b.missing) return b.missing;
    const int order = a.missing || a.place == b.place ? 0 : column_order(a, b);
    if (order != 0) return descending ? order > 0 : order < 0;
    return a.place < b.place;
  });
  for (std::size_t i = 0; i < list.size(); ++i) hits[i] = list[i].hit;
}

}  // namespace tarnix::query
