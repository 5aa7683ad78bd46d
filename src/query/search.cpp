#include "query/search.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>

#include "platform/table/parallel.h"
#include "query/prefilter.h"

namespace tarnix::query {
namespace {

constexpr std::uint32_t chunk_records = 8192;
// Enough ordered hits for the first screens of the tallest terminal.
constexpr std::size_t first_screens = 512;

bool has_text_terms(const Query& query) {
  for (const Term& term : query.terms) {
    if (!term.excluded && (term.kind == TermKind::Text)) return true;
  }
  return false;
}

bool has_long_words(const Query& query) {
  for (const Term& term : query.terms) {
    if (!term.excluded && term.text.size() >= 5) return true;
  }
  return false;
}

// The records a stage looks at: all of them, or those a scan of the files found.
struct Records {
  const std::vector<std::uint32_t>* listed = nullptr;  // null: every record
  std::uint32_t count(const Catalog& catalog) const {
    return listed ? static_cast<std::uint32_t>(listed->size()) : catalog.size();
  }
  std::uint32_t at(std::uint32_t i) const { return listed ? (*listed)[i] : i + 1; }
};

// The word whose scan narrows the records most: the longest scannable one that must occur.
struct ScanWord {
  std::string_view core;
  bool in_memos = false;  // it may be found in a memo (a plain word, not a field term)
};
ScanWord scan_word(const Query& query, bool typo_tolerant) {
  ScanWord best;
  if (typo_tolerant) return best;
  for (const Term& term : query.terms) {
    if (term.excluded || !(term.kind == TermKind::Text || term.kind == TermKind::Name ||
                           term.kind == TermKind::Vendor)) {
      continue;
    }
    const std::string_view core = scannable_core(term.text);
    if (core.size() > best.core.size()) best = {core, term.kind == TermKind::Text};
  }
  return best;
}

// Scans the records `wanted` accepts; returns false when cancelled. Hits come in no order.
template <typename Wanted>
bool scan(const Catalog& catalog, const Matcher& matcher, Reach reach,
          const std::atomic<bool>& cancelled, Records which, Wanted&& wanted,
          std::vector<Hit>& hits) {
  const std::uint32_t records = which.count(catalog);
  const std::size_t chunks = (std::size_t{records} + chunk_records - 1) / chunk_records;
  const unsigned threads =
      static_cast<unsigned>(std::clamp<std::size_t>(chunks, 1, table::worker_limit()));
  std::mutex lock;
  table::for_each_chunk(threads, chunks, [&](unsigned, std::size_t chunk) {
    if (cancelled.load(std::memory_order_relaxed)) return;
    std::vector<Hit> found;
    const auto first = static_cast<std::uint32_t>(chunk * chunk_records);
    const std::uint32_t last = std::min(records, first + chunk_records);
    for (std::uint32_t i = first; i < last; ++i) {
      const std::uint32_t recno = which.at(i);
      if (!wanted(recno)) continue;
      if (auto hit = matcher.hit(recno, reach)) found.push_back(*hit);
    }
    const std::scoped_lock guard(lock);
    hits.insert(hits.end(), found.begin(), found.end());
  });
  return !cancelled.load();
}

// Orders the hits from `from` on, the first screens first so they can be shown at once.
void order(const Catalog& catalog, Results& results, std::size_t from, const StageReport* report) {
  auto before = [&](const Hit& a, const Hit& b) { return hit_before(catalog, a, b); };
  auto begin = results.hits.begin() + static_cast<std::ptrdiff_t>(from);
  const std::size_t count = results.hits.size() - from;
  if (report && count > 4 * first_screens) {
    std::partial_sort(begin, begin + first_screens, results.hits.end(), before);
    results.ordered = from + first_screens;
    (*report)(results);
    std::sort(begin + first_screens, results.hits.end(), before);
  } else {
    std::sort(begin, results.hits.end(), before);
  }
  results.ordered = results.hits.size();
}

bool run_stages(const Catalog& catalog, const Query& query, const Marks& marks, bool typo_tolerant,
                const std::atomic<bool>& cancelled, const StageReport& report, Results& results) {
  const Matcher matcher(catalog, query, marks, typo_tolerant);
  results = Results{};
  const ScanWord word = scan_word(query, typo_tolerant);
  // A word of three letters or more narrows the records by a scan of the table file first.
  std::optional<std::vector<std::uint32_t>> in_rows;
  if (!word.core.empty()) {
    in_rows = records_holding(catalog, word.core, cancelled);
    if (!in_rows) return false;
  }
  const Records quick_records{in_rows ? &*in_rows : nullptr};
  std::vector<std::uint8_t> taken(std::size_t{catalog.size()} + 1);
  const auto every = [](std::uint32_t) { return true; };
  if (!scan(catalog, matcher, Reach::ShortFields, cancelled, quick_records, every, results.hits)) {
    return false;
  }
  for (const Hit& hit : results.hits) taken[hit.recno] = 1;
  const bool more = has_text_terms(query);
  results.complete = !more;
  results.typo_tolerant = typo_tolerant && !results.hits.empty();
  order(catalog, results, 0, &report);
  report(results);
  if (!more) return true;
  // The memos: only records whose memo holds the word can match there (or whose fields do,
  // for a product with another word in a memo).
  std::vector<std::uint32_t> in_either;
  Records full_records;
  if (in_rows) {
    std::vector<std::uint32_t> in_memos;
    if (word.in_memos) {
      auto found = memos_holding(catalog, word.core, cancelled);
      if (!found) return false;
      in_memos = std::move(*found);
    }
    std::set_union(in_rows->begin(), in_rows->end(), in_memos.begin(), in_memos.end(),
                   std::back_inserter(in_either));
    full_records.listed = &in_either;
  }
  const std::size_t quick = results.hits.size();
  if (!scan(catalog, matcher, Reach::AllFields, cancelled, full_records,
            [&](std::uint32_t recno) { return taken[recno] == 0; }, results.hits)) {
    return false;
  }
  // Products found only through a memo rank after every quick one.
  order(catalog, results, quick, nullptr);
  results.complete = true;
  results.typo_tolerant = typo_tolerant && !results.hits.empty();
  report(results);
  return true;
}

}  // namespace

bool search_in_stages(const Catalog& catalog, const Query& query, const Marks& marks,
                      const std::atomic<bool>& cancelled, const StageReport& report) {
  Results results;
  if (!run_stages(catalog, query, marks, false, cancelled, report, results)) return false;
  if (!results.hits.empty() || !has_long_words(query)) return true;
  return run_stages(catalog, query, marks, true, cancelled, report, results);
}

Results search(const Catalog& catalog, const Query& query, const Marks& marks) {
  const std::atomic<bool> never{false};
  Results last;
  search_in_stages(catalog, query, marks, never, [&](const Results& r) {
    if (r.complete) last = r;
  });
  return last;
}

}  // namespace tarnix::query
