#include "query/index_order.h"

#include <algorithm>
#include <exception>

#include "platform/table/index_file.h"
#include "platform/table/parallel.h"

namespace tarnix::query {
namespace {

constexpr std::size_t chunk_entries = 65536;

// True when `order` holds each of 1..records once.
bool each_record_once(const std::vector<std::uint32_t>& order, std::uint32_t records) {
  std::vector<std::uint8_t> seen(std::size_t{records} + 1, 0);
  for (const std::uint32_t recno : order) {
    if (recno == 0 || recno > records || seen[recno] != 0) return false;
    seen[recno] = 1;
  }
  return true;
}

}  // namespace

std::vector<std::uint32_t> records_in_index_order(const std::string& host_path,
                                                  std::uint32_t records) {
  if (host_path.empty() || records == 0) return {};
  try {
    const table::IndexFile index(host_path, host_path);
    if (index.size() != records) return {};
    std::vector<std::uint32_t> order(records);
    const std::size_t chunks = (std::size_t{records} + chunk_entries - 1) / chunk_entries;
    table::for_each_chunk(
        static_cast<unsigned>(std::clamp<std::size_t>(chunks, 1, table::worker_limit())), chunks,
        [&](unsigned, std::size_t chunk) {
          const std::size_t last = std::min<std::size_t>(records, (chunk + 1) * chunk_entries);
          for (std::size_t i = chunk * chunk_entries; i < last; ++i) {
            order[i] = index.recno(static_cast<std::uint32_t>(i));
          }
        });
    if (!each_record_once(order, records)) return {};
    return order;
  } catch (const std::exception&) {
    return {};  // no index, or a damaged one: the names are sorted from scratch
  }
}

}  // namespace tarnix::query
