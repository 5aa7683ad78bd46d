#pragma once
// Sorting a large list on several threads with no merge at the end.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/table/parallel.h"

namespace tarnix::query {

// Items a bucket holds at least: shorter lists are sorted on one thread.
inline constexpr std::size_t kItemsPerBucket = 16384;

// Sorts `items` on several threads with no merge at the end: a sample of them chooses bounds
// that cut the items into about equal buckets, each item is moved to its bucket (counted and
// placed part by part), and the buckets are sorted apart.
template <typename Item, typename Less>
void parallel_sort(std::vector<Item>& items, Less less) {
  const std::size_t wanted = std::max<std::size_t>(1, items.size() / kItemsPerBucket);
  const auto buckets =
      static_cast<unsigned>(std::min<std::size_t>(wanted, 4 * table::worker_limit()));
  if (buckets < 2) return std::sort(items.begin(), items.end(), less);
  constexpr std::size_t samples_per_bucket = 32;
  std::vector<Item> sample;
  const std::size_t step = std::max<std::size_t>(1, items.size() / (buckets * samples_per_bucket));
  for (std::size_t i = step / 2; i < items.size(); i += step) sample.push_back(items[i]);
  std::sort(sample.begin(), sample.end(), less);
  std::vector<Item> bounds;  // bucket b holds the items not below bounds[b-1], below bounds[b]
  for (unsigned b = 1; b < buckets; ++b) bounds.push_back(sample[sample.size() * b / buckets]);
  const auto bucket_of = [&](const Item& e) {
    return static_cast<std::size_t>(std::upper_bound(bounds.begin(), bounds.end(), e, less) -
                                    bounds.begin());
  };
  // Each part of the items counts its items per bucket, then writes them after the counts of
  // the buckets before and of the parts before in the same bucket.
  const unsigned parts = table::worker_limit();
  const auto part_bound = [&](std::size_t part) { return items.size() * part / parts; };
  std::vector<std::uint16_t> bucket(items.size());
  std::vector<std::vector<std::size_t>> next(parts, std::vector<std::size_t>(buckets, 0));
  table::for_each_chunk(parts, parts, [&](unsigned, std::size_t part) {
    for (std::size_t i = part_bound(part); i < part_bound(part + 1); ++i) {
      bucket[i] = static_cast<std::uint16_t>(bucket_of(items[i]));
      ++next[part][bucket[i]];
    }
  });
  std::vector<std::size_t> bucket_start(buckets + 1, 0);
  std::size_t at = 0;
  for (unsigned b = 0; b < buckets; ++b) {
    bucket_start[b] = at;
    for (auto& counts : next) at += std::exchange(counts[b], at);
  }
  bucket_start[buckets] = at;
  std::vector<Item> placed(items.size());
  table::for_each_chunk(parts, parts, [&](unsigned, std::size_t part) {
    auto& to = next[part];
    for (std::size_t i = part_bound(part); i < part_bound(part + 1); ++i) {
      placed[to[bucket[i]]++] = items[i];
    }
  });
  table::for_each_chunk(std::min(parts, buckets), buckets, [&](unsigned, std::size_t b) {
    std::sort(placed.begin() + static_cast<std::ptrdiff_t>(bucket_start[b]),
              placed.begin() + static_cast<std::ptrdiff_t>(bucket_start[b + 1]), less);
  });
  items.swap(placed);
}

}  // namespace tarnix::query
