#include "query/search.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/table/parallel.h"
#include "query/name_order.h"
#include "query/narrowing.h"
#include "query/prefilter.h"

namespace tarnix::query {
namespace {

constexpr std::uint32_t chunk_records = 8192;
// Enough ordered hits for the first screens of the tallest terminal.
constexpr std::size_t first_screens = 512;
// More hits than this are put in order by one pass over the names in order, not by a sort.
constexpr std::size_t by_name_order = 32768;
// The first screen taken from the names in order looks at no more records than this.
constexpr std::size_t early_walk = 16384;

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

// Scans the records `wanted` accepts; returns false when cancelled. Hits come in record
// order within each chunk, the chunks joined in order at the end.
template <typename Wanted>
bool scan(const Catalog& catalog, const Matcher& matcher, Reach reach,
          const std::atomic<bool>& cancelled, Records which, Wanted&& wanted,
          std::vector<Hit>& hits) {
  const std::uint32_t records = which.count(catalog);
  const std::size_t chunks = (std::size_t{records} + chunk_records - 1) / chunk_records;
  const unsigned threads =
      static_cast<unsigned>(std::clamp<std::size_t>(chunks, 1, table::worker_limit()));
  std::vector<std::vector<Hit>> found(chunks);
  table::for_each_chunk(threads, chunks, [&](unsigned, std::size_t chunk) {
    if (cancelled.load(std::memory_order_relaxed)) return;
    const auto first = static_cast<std::uint32_t>(chunk * chunk_records);
    const std::uint32_t last = std::min(records, first + chunk_records);
    for (std::uint32_t i = first; i < last; ++i) {
      const std::uint32_t recno = which.at(i);
      if (!wanted(recno)) continue;
      if (auto hit = matcher.hit(recno, reach)) found[chunk].push_back(*hit);
    }
  });
  if (cancelled.load()) return false;
  std::vector<std::size_t> at(chunks + 1, hits.size());
  for (std::size_t c = 0; c < chunks; ++c) at[c + 1] = at[c] + found[c].size();
  hits.resize(at[chunks]);
  table::for_each_chunk(threads, chunks, [&](unsigned, std::size_t chunk) {
    std::copy(found[chunk].begin(), found[chunk].end(),
              hits.begin() + static_cast<std::ptrdiff_t>(at[chunk]));
    std::vector<Hit>().swap(found[chunk]);
  });
  return true;
}

// Puts hits[from..] in order without comparing them: each hit's rank is marked by its record,
// and the names in order are walked in parts on several threads, each part counting its hits
// of each rank and then writing them where the counts before it end.
void order_by_names(const Catalog& catalog, std::vector<Hit>& hits, std::size_t from) {
  const NameOrder& names = catalog.name_order();
  constexpr std::uint8_t none = 0xFF;
  constexpr std::size_t ranks = static_cast<std::size_t>(Rank::Description) + 1;
  std::vector<std::uint8_t> rank_of(std::size_t{catalog.size()} + 1, none);
  for (std::size_t i = from; i < hits.size(); ++i) {
    rank_of[hits[i].recno] = static_cast<std::uint8_t>(hits[i].rank);
  }
  const std::size_t count = names.records().size();
  const unsigned parts = table::worker_limit();
  const auto bound = [&](std::size_t part) { return count * part / parts; };
  std::vector<std::array<std::size_t, ranks>> next(parts);
  table::for_each_chunk(parts, parts, [&](unsigned, std::size_t part) {
    auto& counts = next[part];
    counts.fill(0);
    for (std::size_t i = bound(part); i < bound(part + 1); ++i) {
      const std::uint8_t rank = rank_of[names.records()[i]];
      if (rank != none) ++counts[rank];
    }
  });
  std::size_t start = from;
  for (std::size_t r = 0; r < ranks; ++r) {
    for (auto& counts : next) start += std::exchange(counts[r], start);
  }
  table::for_each_chunk(parts, parts, [&](unsigned, std::size_t part) {
    auto& at = next[part];
    for (std::size_t i = bound(part); i < bound(part + 1); ++i) {
      const std::uint32_t recno = names.records()[i];
      const std::uint8_t rank = rank_of[recno];
      if (rank == none) continue;
      const auto [first, second] = names.keys(i);
      hits[at[rank]++] = Hit{first, second, recno, static_cast<Rank>(rank)};
    }
  });
}

// Orders the hits from `from` on, the first screens first so they can be shown at once.
void order(const Catalog& catalog, Results& results, std::size_t from, const StageReport* report) {
  auto before = [&](const Hit& a, const Hit& b) { return hit_before(catalog, a, b); };
  auto begin = results.hits.begin() + static_cast<std::ptrdiff_t>(from);
  const std::size_t count = results.hits.size() - from;
  if (count >= by_name_order && catalog.name_order_unless_being_made() == nullptr && report) {
    // The names are still being put in order on another thread: the first screens are sorted
    // out and shown meanwhile, and the rest waits for the names.
    std::partial_sort(begin, begin + first_screens, results.hits.end(), before);
    results.ordered = from + first_screens;
    (*report)(results);
    order_by_names(catalog, results.hits, from);
  } else if (count >= by_name_order) {
    order_by_names(catalog, results.hits, from);
  } else if (report && count > 4 * first_screens) {
    std::partial_sort(begin, begin + first_screens, results.hits.end(), before);
    results.ordered = from + first_screens;
    (*report)(results);
    std::sort(begin + first_screens, results.hits.end(), before);
  } else {
    std::sort(begin, results.hits.end(), before);
  }
  results.ordered = results.hits.size();
}

// Puts a few hits in order when the names in order are at hand: a hit's place there stands for
// its name, so the sort compares two integers and never reads a name.
void order_by_places(const NameOrder& names, Results& results) {
  struct Placed {
    std::uint64_t key;  // rank, then place
    Hit hit;
  };
  std::vector<Placed> placed;
  placed.reserve(results.hits.size());
  for (const Hit& hit : results.hits) {
    placed.push_back(
        {std::uint64_t{static_cast<std::uint8_t>(hit.rank)} << 32 | names.place(hit.recno), hit});
  }
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < placed.size(); ++i) results.hits[i] = placed[i].hit;
  results.ordered = results.hits.size();
}

// The first screen before any scan, from the names in order. The best rank a product can have
// is a name that begins with the query's words (every product, for a query without words), and
// those names lie together: they are walked first. When they are too few, the next rank, a
// word of the name, is taken from a walk over the first names: its hits there are the first of
// that rank. Reports what is found, already in its final order; false when cancelled, `filled`
// when it fills the first screens.
bool report_first_screen(const Catalog& catalog, const Query& query, const Matcher& matcher,
                         const std::atomic<bool>& cancelled, const StageReport& report,
                         bool& filled) {
  const NameOrder* ordered_names = catalog.name_order_unless_being_made();
  if (ordered_names == nullptr) return true;  // the scans that follow give the first screen
  const NameOrder& names = *ordered_names;
  const auto [first, end] = names.starting_with(query.leading_text);
  const std::size_t last = std::min(end, first + early_walk);
  Results early;
  for (std::size_t i = first; i < last && early.hits.size() < first_screens; ++i) {
    const auto hit = matcher.hit(names.records()[i], Reach::ShortFields);
    if (hit && hit->rank == Rank::NameStart) early.hits.push_back(*hit);
  }
  if (cancelled.load()) return false;
  const bool every_name_start = last == end;
  if (early.hits.size() < first_screens && every_name_start && !query.leading_text.empty()) {
    // The first part is walked here, as it often holds enough; the others, when it does not,
    // on their own threads, their hits joined in order.
    const std::size_t walk = std::min(names.records().size(), early_walk);
    const std::size_t wanted = first_screens - early.hits.size();
    constexpr std::size_t parts = 8;
    std::array<std::vector<Hit>, parts> found;
    const auto walk_part = [&](std::size_t part) {
      for (std::size_t i = walk * part / parts;
           i < walk * (part + 1) / parts && found[part].size() < wanted; ++i) {
        const std::uint32_t recno = names.records()[i];
        if (!matcher.may_rank_by_name(recno, false)) continue;
        const auto hit = matcher.hit(recno, Reach::ShortFields);
        if (hit && hit->rank == Rank::NameWord) found[part].push_back(*hit);
      }
    };
    walk_part(0);
    if (found[0].size() < wanted) {
      table::for_each_chunk(std::min<unsigned>(parts - 1, table::worker_limit()), parts - 1,
                            [&](unsigned, std::size_t part) { walk_part(part + 1); });
    }
    if (cancelled.load()) return false;
    for (const auto& hits : found) {
      for (std::size_t i = 0; i < hits.size() && early.hits.size() < first_screens; ++i) {
        early.hits.push_back(hits[i]);
      }
    }
  }
  filled = early.hits.size() >= first_screens;
  if (!early.hits.empty()) {
    early.ordered = early.hits.size();
    report(early);
  }
  return true;
}

// The products that rank by their names or vendors, found by a pass over those two fields
// only: every hit ranked Vendor or better is among them, so those are reported as the final
// head of the list. Every hit found is kept in `results` and marked taken.
bool report_name_and_vendor_hits(const Catalog& catalog, const Matcher& matcher, Records which,
                                 const std::atomic<bool>& cancelled, const StageReport& report,
                                 Results& results, std::vector<std::uint8_t>& taken) {
  const auto by_name_or_vendor = [&](std::uint32_t recno) {
    return matcher.may_rank_by_name(recno, true);
  };
  if (!scan(catalog, matcher, Reach::ShortFields, cancelled, which, by_name_or_vendor,
            results.hits)) {
    return false;
  }
  for (const Hit& hit : results.hits) taken[hit.recno] = 1;
  // The hits ranked Vendor or better at the start of `hits[0..count)` (in final order).
  const auto report_head = [&](std::size_t count) {
    Results head;
    for (std::size_t i = 0; i < count && results.hits[i].rank <= Rank::Vendor; ++i) {
      head.hits.push_back(results.hits[i]);
    }
    if (!head.hits.empty()) {
      head.ordered = head.hits.size();
      report(head);
    }
  };
  const NameOrder* names = catalog.name_order_unless_being_made();
  if (results.hits.size() >= by_name_order && names == nullptr) {
    // The names are still being put in order: the first screens are sorted out and shown
    // while the rest waits for them.
    const auto before = [&](const Hit& a, const Hit& b) { return hit_before(catalog, a, b); };
    std::partial_sort(results.hits.begin(),
                      results.hits.begin() + static_cast<std::ptrdiff_t>(first_screens),
                      results.hits.end(), before);
    report_head(first_screens);
  }
  if (results.hits.size() >= by_name_order) {
    order(catalog, results, 0, nullptr);
  } else if (names != nullptr) {
    order_by_places(*names, results);
  } else {
    order(catalog, results, 0, nullptr);  // by comparing names
  }
  report_head(results.hits.size());
  return true;
}

// The narrowing of a run of the stages and the memos its scan found, when a run before found
// them already.
struct Narrowed {
  Narrowing word;
  std::optional<std::vector<std::uint32_t>> in_memos;
};

// The records whose memos may hold `mine`'s word. When `next` is given (the try with a typing
// error that follows an empty answer), its memos are found in the same read of the memo file.
std::optional<std::vector<std::uint32_t>> memos_for(const Catalog& catalog, Narrowed& mine,
                                                    Narrowed* next,
                                                    const std::atomic<bool>& cancelled) {
  if (mine.in_memos) return std::move(mine.in_memos);
  std::vector<std::vector<std::string>> groups = {mine.word.cores};
  const bool with_next =
      next && !next->in_memos && next->word.in_memos && !next->word.cores.empty();
  if (with_next) groups.push_back(next->word.cores);
  auto found = memos_holding_each(catalog, groups, cancelled);
  if (!found) return std::nullopt;
  if (with_next) next->in_memos = std::move((*found)[1]);
  return std::move((*found)[0]);
}

bool run_stages(const Catalog& catalog, const Query& query, const Marks& marks, bool typo_tolerant,
                bool early, const std::atomic<bool>& cancelled, const StageReport& report,
                Narrowed& narrowed, Narrowed* next, Results& results) {
  const Matcher matcher(catalog, query, marks, typo_tolerant);
  results = Results{};
  std::vector<std::uint8_t> taken(std::size_t{catalog.size()} + 1);
  bool filled = false;
  if (early && !typo_tolerant && catalog.size() > early_walk &&
      !report_first_screen(catalog, query, matcher, cancelled, report, filled)) {
    return false;
  }
  const Narrowing& word = narrowed.word;
  // A word that is not too common narrows the records by a scan of the table file first.
  std::optional<std::vector<std::uint32_t>> in_rows;
  if (!word.cores.empty()) {
    auto found = records_holding_each(catalog, std::span(&word.cores, 1), cancelled);
    if (!found) return false;
    in_rows = std::move(found->front());
  }
  const Records quick_records{in_rows ? &*in_rows : nullptr};
  if (early && !typo_tolerant && catalog.size() > early_walk && !filled &&
      !query.leading_text.empty() &&
      !report_name_and_vendor_hits(catalog, matcher, quick_records, cancelled, report, results,
                                   taken)) {
    return false;
  }
  const auto not_taken = [&](std::uint32_t recno) { return taken[recno] == 0; };
  if (!scan(catalog, matcher, Reach::ShortFields, cancelled, quick_records, not_taken,
            results.hits)) {
    return false;
  }
  for (const Hit& hit : results.hits) taken[hit.recno] = 1;
  const bool more = has_text_terms(query);
  results.typo_tolerant = typo_tolerant && !results.hits.empty();
  order(catalog, results, 0, &report);
  results.complete = !more;
  // An empty answer is not final when a second try with a typing error allowed follows.
  const bool retry = !typo_tolerant && has_long_words(query);
  if (!(results.complete && results.hits.empty() && retry)) report(results);
  if (!more) return true;
  // The memos: only records whose memo holds the word can match there (or whose fields do,
  // for a product with another word in a memo).
  std::vector<std::uint32_t> in_either;
  Records full_records;
  if (in_rows) {
    std::vector<std::uint32_t> in_memos;
    if (word.in_memos) {
      // No field holds the word: most likely nothing will match, and the try with a typing
      // error that follows needs the memos scanned for its pieces too.
      auto found = memos_for(catalog, narrowed, in_rows->empty() ? next : nullptr, cancelled);
      if (!found) return false;
      in_memos = std::move(*found);
    }
    std::set_union(in_rows->begin(), in_rows->end(), in_memos.begin(), in_memos.end(),
                   std::back_inserter(in_either));
    full_records.listed = &in_either;
  }
  const std::size_t quick = results.hits.size();
  if (!scan(catalog, matcher, Reach::MemosFirst, cancelled, full_records, not_taken,
            results.hits)) {
    return false;
  }
  // Products found only through a memo rank after every quick one.
  order(catalog, results, quick, nullptr);
  results.complete = true;
  results.typo_tolerant = typo_tolerant && !results.hits.empty();
  if (!(results.hits.empty() && retry)) report(results);
  return true;
}

bool stages(const Catalog& catalog, const Query& query, const Marks& marks, bool early,
            const std::atomic<bool>& cancelled, const StageReport& report) {
  Results results;
  Narrowed as_typed{narrowing(query, false), std::nullopt};
  const bool retry = has_long_words(query);
  Narrowed with_typo{retry ? narrowing(query, true) : Narrowing{}, std::nullopt};
  if (!run_stages(catalog, query, marks, false, early, cancelled, report, as_typed,
                  retry ? &with_typo : nullptr, results)) {
    return false;
  }
  if (!results.hits.empty() || !retry) return true;
  return run_stages(catalog, query, marks, true, early, cancelled, report, with_typo, nullptr,
                    results);
}

}  // namespace

bool search_in_stages(const Catalog& catalog, const Query& query, const Marks& marks,
                      const std::atomic<bool>& cancelled, const StageReport& report) {
  return stages(catalog, query, marks, true, cancelled, report);
}

Results search(const Catalog& catalog, const Query& query, const Marks& marks) {
  const std::atomic<bool> never{false};
  Results last;
  stages(catalog, query, marks, false, never, [&](const Results& r) {
    if (r.complete) last = r;
  });
  return last;
}

}  // namespace tarnix::query
