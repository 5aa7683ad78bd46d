#include "query/name_order.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <span>
#include <utility>

#include "platform/table/dbf_table.h"
#include "platform/table/parallel.h"
#include "query/fold.h"
#include "query/index_order.h"
#include "query/matcher.h"
#include "query/parallel_sort.h"

namespace tarnix::query {
namespace {

constexpr std::size_t chunk_records = 16384;

// A record's name as the order compares it: the two keys of its folded name, the stored name
// from byte 16 on folded byte by byte (16 bytes of it as two more keys), the record.
struct Entry {
  Entry() {}  // NOLINT: left unset, so that the threads that fill a list share its first touch
  Entry(std::uint64_t k0, std::uint64_t k1, std::uint64_t k2, std::uint64_t k3, std::uint32_t r)
      : key{k0, k1, k2, k3}, recno(r) {}
  std::uint64_t key[4];
  std::uint32_t recno;
};

std::uint64_t folded_bytes(std::string_view stored, std::size_t from) {
  std::uint64_t key = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    key = key << 8 | (i < stored.size() ? fold_byte(static_cast<unsigned char>(stored[i])) : 0u);
  }
  return key;
}

// Runs `work(first, last)` over [0, count) cut into one part per core.
template <typename Work>
void in_parts(std::size_t count, Work&& work) {
  const unsigned parts = table::worker_limit();
  table::for_each_chunk(parts, parts, [&](unsigned, std::size_t part) {
    work(count * part / parts, count * (part + 1) / parts);
  });
}

// Without trailing blanks and NULs, eight at a time while the name ends in blanks.
std::string_view without_trailing_blanks(std::string_view name) {
  static constexpr char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (name.size() >= 8 && std::memcmp(name.data() + name.size() - 8, blanks, 8) == 0) {
    name.remove_suffix(8);
  }
  return table::trim_right(name);
}

// The entry of a record whose name is stored as `stored` (in upper case or as typed: both fold
// alike); `name` is a buffer.
Entry entry_of(std::string_view stored, std::uint32_t recno, std::string& name) {
  name.clear();
  append_folded(name, without_trailing_blanks(stored));
  const auto [first, second] = name_keys(name);
  return {first, second, folded_bytes(stored, 16), folded_bytes(stored, 24), recno};
}

// `count` entries made by `entry(i, name_buffer)` on several threads.
template <typename Make>
std::vector<Entry> entries(std::uint32_t count, Make&& entry) {
  std::vector<Entry> names(count);
  const std::size_t chunks = (std::size_t{count} + chunk_records - 1) / chunk_records;
  table::for_each_chunk(
      static_cast<unsigned>(std::clamp<std::size_t>(chunks, 1, table::worker_limit())), chunks,
      [&](unsigned, std::size_t chunk) {
        const std::size_t last = std::min<std::size_t>(count, (chunk + 1) * chunk_records);
        std::string name;  // one buffer for the chunk: folding a name allocates nothing
        for (std::size_t i = chunk * chunk_records; i < last; ++i) names[i] = entry(i, name);
      });
  return names;
}

// Every record's entry, by record number: the table is read straight through.
std::vector<Entry> entries_by_record(const Catalog& catalog) {
  return entries(catalog.size(), [&](std::size_t i, std::string& name) {
    const auto recno = static_cast<std::uint32_t>(i + 1);
    return entry_of(catalog.stored(recno, Column::Name), recno, name);
  });
}

// The entries in the index's order, made from its keys: the table is not read.
std::vector<Entry> entries_from_keys(const NameIndex& index) {
  return entries(static_cast<std::uint32_t>(index.records().size()),
                 [&](std::size_t i, std::string& name) {
                   const auto place = static_cast<std::uint32_t>(i);
                   return entry_of(index.key(place), index.records()[i], name);
                 });
}

// True when the records of `order` stand in the order `less` puts their entries in.
template <typename Less>
bool follows(const std::vector<Entry>& by_record, std::span<const std::uint32_t> order, Less less) {
  std::atomic<bool> sorted{true};
  in_parts(order.size(), [&](std::size_t first, std::size_t last) {
    for (std::size_t i = std::max<std::size_t>(first, 1); i < last && sorted; ++i) {
      if (!less(by_record[order[i - 1] - 1], by_record[order[i] - 1])) sorted = false;
    }
  });
  return sorted;
}

// True when `items` stand in the order `less` puts them in.
template <typename Less>
bool in_order(const std::vector<Entry>& items, Less less) {
  std::atomic<bool> sorted{true};
  in_parts(items.size(), [&](std::size_t first, std::size_t last) {
    for (std::size_t i = std::max<std::size_t>(first, 1); i < last && sorted; ++i) {
      if (!less(items[i - 1], items[i])) sorted = false;
    }
  });
  return sorted;
}

// Sorts `items` that are mostly in order already: the items below one kept before them are taken
// out, sorted apart and merged back. When many are out of place, all of them are sorted.
template <typename Item, typename Less>
void mend_order(std::vector<Item>& items, Less less) {
  std::vector<Item> kept;
  std::vector<Item> apart;
  kept.reserve(items.size());
  for (const Item& item : items) {
    if (kept.empty() || less(kept.back(), item)) {
      kept.push_back(item);
    } else {
      apart.push_back(item);
      if (apart.size() > items.size() / 8) return parallel_sort(items, less);
    }
  }
  parallel_sort(apart, less);
  std::merge(kept.begin(), kept.end(), apart.begin(), apart.end(), items.begin(), less);
}

}  // namespace

NameOrder::NameOrder(const Catalog& catalog, const NameIndex* index) : catalog_(catalog) {
  const std::uint32_t count = catalog.size();
  const bool from_keys = index != nullptr && index->keys_are_names();
  const std::span<const std::uint32_t> likely = index != nullptr && !from_keys
                                                    ? std::span(index->records())
                                                    : std::span<const std::uint32_t>();
  std::vector<Entry> names = from_keys ? entries_from_keys(*index) : entries_by_record(catalog);
  // Names as wide as 32 bytes are told apart by the keys; wider ones by the rest as stored.
  const bool wide = catalog.size() > 0 && catalog.stored(1, Column::Name).size() > 32;
  const auto before = [&](const Entry& a, const Entry& b) {
    for (int k = 0; k < 4; ++k) {
      if (a.key[k] != b.key[k]) return a.key[k] < b.key[k];
    }
    if (wide && a.recno != b.recno) {
      return name_before(catalog, Hit{a.key[0], a.key[1], a.recno, Rank::NameStart},
                         Hit{b.key[0], b.key[1], b.recno, Rank::NameStart});
    }
    return a.recno < b.recno;
  };
  // `names` stays by record number when `likely` is the order; else it is put in order.
  const bool likely_holds = likely.size() == count && follows(names, likely, before);
  if (from_keys) {
    if (!in_order(names, before)) mend_order(names, before);
  } else if (!likely_holds && likely.size() == count) {
    std::vector<Entry> in_likely_order(count);
    in_parts(count, [&](std::size_t first, std::size_t last) {
      for (std::size_t i = first; i < last; ++i) in_likely_order[i] = names[likely[i] - 1];
    });
    mend_order(in_likely_order, before);
    names.swap(in_likely_order);
  } else if (!likely_holds) {
    parallel_sort(names, before);
  }
  records_.resize(count);
  places_.resize(std::size_t{count} + 1);
  keys_.resize(count);
  in_parts(count, [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      const Entry& entry = likely_holds ? names[likely[i] - 1] : names[i];
      records_[i] = entry.recno;
      places_[entry.recno] = static_cast<std::uint32_t>(i);
      keys_[i].first = entry.key[0];
      keys_[i].second = entry.key[1];
    }
  });
}

std::pair<std::size_t, std::size_t> NameOrder::starting_with(std::string_view prefix) const {
  prefix = prefix.substr(0, std::min<std::size_t>(16, prefix.size()));
  // Negative, zero, positive: the record's folded name before, beginning with, after it.
  const auto compare = [&](std::uint32_t recno) {
    std::string name;
    append_folded(name, catalog_.text(recno, Column::Name));
    return std::string_view(name).substr(0, prefix.size()).compare(prefix);
  };
  const auto first = std::partition_point(records_.begin(), records_.end(),
                                          [&](std::uint32_t r) { return compare(r) < 0; });
  const auto last =
      std::partition_point(first, records_.end(), [&](std::uint32_t r) { return compare(r) == 0; });
  return {static_cast<std::size_t>(first - records_.begin()),
          static_cast<std::size_t>(last - records_.begin())};
}

}  // namespace tarnix::query
