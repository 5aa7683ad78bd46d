#include "query/name_order.h"

#include <algorithm>
#include <utility>

#include "platform/table/parallel.h"
#include "query/fold.h"
#include "query/matcher.h"
#include "query/parallel_sort.h"

namespace tarnix::query {
namespace {

constexpr std::size_t chunk_records = 16384;

// A record's name as the order compares it: the two keys of its folded name, the stored name
// from byte 16 on folded byte by byte (16 bytes of it as two more keys), the record.
struct Entry {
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

}  // namespace

NameOrder::NameOrder(const Catalog& catalog) : catalog_(catalog) {
  const std::uint32_t count = catalog.size();
  std::vector<Entry> names(count);
  const std::size_t chunks = (std::size_t{count} + chunk_records - 1) / chunk_records;
  table::for_each_chunk(
      static_cast<unsigned>(std::clamp<std::size_t>(chunks, 1, table::worker_limit())), chunks,
      [&](unsigned, std::size_t chunk) {
        const std::size_t last = std::min<std::size_t>(count, (chunk + 1) * chunk_records);
        std::string name;  // one buffer for the chunk: folding a name allocates nothing
        for (std::size_t i = chunk * chunk_records; i < last; ++i) {
          const auto recno = static_cast<std::uint32_t>(i + 1);
          name.clear();
          append_folded(name, catalog.text(recno, Column::Name));
          const auto [first, second] = name_keys(name);
          const std::string_view stored = catalog.stored(recno, Column::Name);
          names[i] = {{first, second, folded_bytes(stored, 16), folded_bytes(stored, 24)}, recno};
        }
      });
  // Names as wide as 32 bytes are told apart by the keys; wider ones by the rest as stored.
  const bool wide = catalog.size() > 0 && catalog.stored(1, Column::Name).size() > 32;
  parallel_sort(names, [&](const Entry& a, const Entry& b) {
    for (int k = 0; k < 4; ++k) {
      if (a.key[k] != b.key[k]) return a.key[k] < b.key[k];
    }
    if (wide && a.recno != b.recno) {
      return name_before(catalog, Hit{a.key[0], a.key[1], a.recno, Rank::NameStart},
                         Hit{b.key[0], b.key[1], b.recno, Rank::NameStart});
    }
    return a.recno < b.recno;
  });
  records_.resize(count);
  places_.resize(std::size_t{count} + 1);
  keys_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    records_[i] = names[i].recno;
    places_[names[i].recno] = i;
    keys_[i] = {names[i].key[0], names[i].key[1]};
  }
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
