// Scanning forward through a filtered area on several threads: each thread tests a share
// of the next records with its own copy of the filter and notes every record that passes.
// Later moves forward are answered from those notes while nothing the filter reads changed.
#include <algorithm>
#include <limits>

#include "platform/table/engine_state.h"
#include "platform/table/parallel.h"

namespace tarnix::table {

namespace {

constexpr std::uint32_t nearby = 1024;  // tested in place before threads start
constexpr std::uint32_t first_share = 4096, largest_share = 65536;

struct Share {
  std::vector<std::uint32_t> passing;
  std::uint32_t end = 0;
  std::uint32_t stop = 0;  // `end`, or where an evaluation failed
};

void test_share(const Area& a, FilterWorker& w, std::uint32_t from, std::uint32_t to, Share& out) {
  auto& f = *w.filter;
  out.passing.clear();
  out.end = out.stop = to;
  for (std::uint32_t pos = from; pos < to; ++pos) {
    try {
      w.cursor.recno = a.recno_at(pos);
      f.root->eval(f.result);
    } catch (...) {
      out.stop = pos;  // tested again in place, so the error surfaces in order
      return;
    }
    if (f.result.type != 'L') {
      out.stop = pos;
      return;
    }
    if (f.result.logical) out.passing.push_back(pos);
  }
}

// The filter's copies for the worker threads, made once per filter.
void prepare_workers(Engine::State& state, Area& a, unsigned parts) {
  while (a.filter_workers.size() < parts) {
    auto w = std::make_unique<FilterWorker>();
    w->cursor.table = a.cursor.table;  // fields bind by the table's layout
    w->filter = state.compile(a.filter->text, w->cursor);
    a.filter_workers.push_back(std::move(w));
  }
}

// Tests [from, from + batch) on the workers: the positions that pass, in order, and where
// testing stopped (from + batch, or the first position whose evaluation failed).
std::pair<std::vector<std::uint32_t>, std::uint32_t> test_batch(Area& a, std::uint32_t from,
                                                                std::uint32_t batch,
                                                                std::vector<Share>& shares) {
  const auto parts = static_cast<unsigned>(shares.size());
  run_parallel(parts, [&](unsigned p) {
    FilterWorker& w = *a.filter_workers[p];
    w.cursor.table = a.cursor.table;
    w.cursor.eof = false;
    const auto lo = from + static_cast<std::uint32_t>(std::uint64_t{batch} * p / parts);
    const auto hi = from + static_cast<std::uint32_t>(std::uint64_t{batch} * (p + 1) / parts);
    test_share(a, w, lo, hi, shares[p]);
  });
  std::vector<std::uint32_t> passing;
  std::uint32_t stop = from;
  for (const Share& s : shares) {
    passing.insert(passing.end(), s.passing.begin(), s.passing.end());
    stop = s.stop;
    if (s.stop != s.end) break;
  }
  return {std::move(passing), stop};
}

}  // namespace

std::optional<std::uint32_t> Engine::State::scan_ahead(Area& a, std::uint32_t from) {
  ScanCache& cache = a.scan_cache;
  const std::uint32_t count = a.count();
  const bool cacheable = !a.filter->context.reads_other_areas;
  const bool fresh = cacheable && cache.vars_changes == vars.changes() && cache.exact == exact;
  if (fresh && from >= cache.from && from < cache.to) {
    const auto hit = std::lower_bound(cache.passing.begin(), cache.passing.end(), from);
    if (hit != cache.passing.end()) return *hit;
    from = cache.to;
  } else {
    for (const std::uint32_t end = std::min(count, from + nearby); from < end; ++from)
      if (visible(a, a.recno_at(from))) return from;
  }
  const unsigned parts = worker_limit();
  prepare_workers(*this, a, parts);
  std::vector<Share> shares(parts);
  for (std::uint32_t share = first_share; from < count;
       share = std::min(share * 2, largest_share)) {
    const auto batch = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{share} * parts, count - from));
    auto [passing, stop] = test_batch(a, from, batch, shares);
    const std::optional<std::uint32_t> first =
        passing.empty() ? std::nullopt : std::optional(passing.front());
    cache =
        cacheable ? ScanCache{from, stop, std::move(passing), vars.changes(), exact} : ScanCache{};
    if (first) return first;
    if (stop < from + batch) {
      // An evaluation failed there: test in place from that record on, so it surfaces.
      for (std::uint32_t pos = stop; pos < count; ++pos)
        if (visible(a, a.recno_at(pos))) return pos;
      return std::nullopt;
    }
    from += batch;
  }
  return std::nullopt;
}

}  // namespace tarnix::table
