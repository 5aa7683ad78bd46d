#include "query/prefilter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <mutex>
#include <span>
#include <string>

#include "platform/table/parallel.h"
#include "query/fold.h"

namespace tarnix::query {
namespace {

constexpr std::size_t slice_bytes = 4 << 20;

// The position of the next byte at or after `from` (before `to`) that is `a` or `b`; `to` when
// there is none. Sixteen bytes at a time where the machine has SSE2.
std::size_t find_either(const char* text, std::size_t from, std::size_t to, char a, char b) {
  std::size_t i = from;
#ifdef __SSE2__
  const __m128i want_a = _mm_set1_epi8(a), want_b = _mm_set1_epi8(b);
  for (; i + 16 <= to; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const int mask = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, want_a), _mm_cmpeq_epi8(bytes, want_b)));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < to; ++i) {
    if (text[i] == a || text[i] == b) return i;
  }
  return to;
}

// Finds a folded word by one of its letters that no accent can change, looked for in both
// cases at full speed, and compares the whole word only there: calls `found(offset)` for each
// place, going on at the offset it returns.
class FoldedSearch {
 public:
  explicit FoldedSearch(std::string_view word) : word_(word) {
    // The letter that is rarest in text, among those that no other byte folds to.
    static constexpr std::string_view by_rarity = "qzxjkvbpgwfmhdlrt";
    std::size_t best = by_rarity.size();
    for (std::size_t i = 0; i < word.size(); ++i) {
      const std::size_t rank = by_rarity.find(word[i]);
      if (rank < best) best = rank, anchor_ = i;
    }
    if (best == by_rarity.size()) anchor_ = word.size() - 1;  // digits, vowels: either case only
    lower_ = word[anchor_];
    upper_ = lower_ >= 'a' && lower_ <= 'z' ? static_cast<char>(lower_ - 'a' + 'A') : lower_;
    exact_anchor_ = best != by_rarity.size() || !(lower_ >= 'a' && lower_ <= 'z') ||
                    std::string_view("aeiouncy").find(lower_) == std::string_view::npos;
  }

  template <typename Found>
  void run(std::string_view text, std::size_t from, std::size_t to, Found&& found) const {
    const std::size_t m = word_.size();
    to = std::min(to, text.size());
    if (!exact_anchor_) return run_slowly(text, from, to, found);
    for (std::size_t i = from + anchor_; i < to;) {
      const std::size_t j = find_either(text.data(), i, to, lower_, upper_);
      if (j >= to) return;
      const std::size_t start = j - anchor_;
      if (start + m <= to && matches(text, start)) {
        i = std::max(found(start) + anchor_, j + 1);
      } else {
        i = j + 1;
      }
    }
  }

 private:
  // A vowel (or n, c, y) as the only letter to go by: every byte folding to it is a candidate.
  template <typename Found>
  void run_slowly(std::string_view text, std::size_t from, std::size_t to, Found&& found) const {
    const std::size_t m = word_.size();
    for (std::size_t i = from; i + m <= to;) {
      if (matches(text, i)) {
        i = std::max(found(i), i + 1);
      } else {
        ++i;
      }
    }
  }

  bool matches(std::string_view text, std::size_t at) const {
    for (std::size_t k = 0; k < word_.size(); ++k) {
      if (fold_byte(static_cast<unsigned char>(text[at + k])) !=
          static_cast<unsigned char>(word_[k])) {
        return false;
      }
    }
    return true;
  }

  std::string_view word_;
  std::size_t anchor_ = 0;
  char lower_ = 0, upper_ = 0;
  bool exact_anchor_ = true;
};

// Maps the pages of a slice in one call instead of one fault per page (a hint: errors, and
// kernels without it, only make the scan a little slower).
void prefault(std::string_view bytes) {
#ifdef MADV_POPULATE_READ
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data()) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size());
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ);
#else
  static_cast<void>(bytes);
#endif
}

// Scans `text` in slices on several threads; `place(offset)` names the unit a hit belongs to (0:
// none) and where the scan goes on. Returns false when cancelled.
// A text looked for, and the group of texts whose list its places go to.
struct Sought {
  FoldedSearch search;
  std::size_t group;
};

// Scans `text` in slices on several threads for every text sought, each slice for all of them
// while it is in the cache, so the file is read once however many there are; `place(offset)`
// names the unit a hit belongs to (0: none) and where the scan goes on. Fills one list of
// units per group; returns false when cancelled.
template <typename Place>
bool scan_slices(std::string_view text, const std::vector<Sought>& sought, std::size_t overlap,
                 const std::atomic<bool>& cancelled, Place&& place,
                 std::vector<std::vector<std::uint32_t>>& units) {
  const std::size_t slices = (text.size() + slice_bytes - 1) / slice_bytes;
  std::mutex lock;
  const unsigned threads =
      static_cast<unsigned>(std::clamp<std::size_t>(slices, 1, table::worker_limit()));
  table::for_each_chunk(threads, slices, [&](unsigned, std::size_t slice) {
    if (cancelled.load(std::memory_order_relaxed)) return;
    std::vector<std::vector<std::uint32_t>> found(units.size());
    const std::size_t from = slice * slice_bytes;
    const std::size_t to = std::min(text.size(), from + slice_bytes + overlap);
    prefault(text.substr(from, to - from));
    for (const Sought& one : sought) {
      auto& list = found[one.group];
      one.search.run(text, from, to, [&](std::size_t at) {
        const auto [unit, next] = place(at);
        if (unit != 0 && (list.empty() || list.back() != unit)) list.push_back(unit);
        return std::max(next, at + 1);
      });
    }
    const std::scoped_lock guard(lock);
    for (std::size_t g = 0; g < units.size(); ++g) {
      units[g].insert(units[g].end(), found[g].begin(), found[g].end());
    }
  });
  return !cancelled.load();
}

}  // namespace

std::string_view scannable_core(std::string_view word) {
  // A word may begin with the second letter of a fold (ß -> ss, æ -> ae) or end with the first.
  if (!word.empty() && (word.front() == 's' || word.front() == 'e')) word.remove_prefix(1);
  if (!word.empty() && (word.back() == 's' || word.back() == 'a')) word.remove_suffix(1);
  if (word.empty()) return {};
  // Two letters are worth a scan only when one of them is found at full speed (a consonant no
  // accent changes, or a digit): other bytes are found everywhere, and so is any one letter.
  if (word.size() == 1 || (word.size() == 2 && word.find_first_of("qzxjkvbpgwfmhdlrt0123456789") ==
                                                   std::string_view::npos)) {
    return {};
  }
  if (word.find("ss") != std::string_view::npos || word.find("ae") != std::string_view::npos) {
    return {};
  }
  return word;
}

namespace {

std::vector<std::uint32_t> sorted_unique(std::vector<std::uint32_t> records) {
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  if (!records.empty() && records.front() == 0) records.erase(records.begin());
  return records;
}

std::vector<Sought> sought_for(std::span<const std::vector<std::string>> groups) {
  std::vector<Sought> sought;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const std::string& core : groups[g]) {
      if (!core.empty()) sought.push_back({FoldedSearch(core), g});
    }
  }
  return sought;
}

std::size_t longest(std::span<const std::vector<std::string>> groups) {
  std::size_t most = 0;
  for (const auto& cores : groups) {
    for (const std::string& core : cores) most = std::max(most, core.size());
  }
  return most;
}

std::optional<std::vector<std::vector<std::uint32_t>>> sorted_lists(
    bool done, std::vector<std::vector<std::uint32_t>> lists) {
  if (!done) return std::nullopt;
  for (auto& list : lists) list = sorted_unique(std::move(list));
  return lists;
}

}  // namespace

std::optional<std::vector<std::vector<std::uint32_t>>> records_holding_each(
    const Catalog& catalog, std::span<const std::vector<std::string>> groups,
    const std::atomic<bool>& cancelled) {
  std::vector<std::vector<std::uint32_t>> records(groups.size());
  const std::string_view rows = catalog.record_bytes();
  const std::size_t length = catalog.record_length();
  const std::vector<Sought> sought = sought_for(groups);
  if (sought.empty() || rows.empty() || length == 0) return records;
  const std::vector<std::uint8_t>& searched = catalog.short_text_bytes();
  // One hit in a field that queries read is enough for a record; the scan goes on at the next
  // record. Hits elsewhere (dates, numbers, the run command) do not count.
  const bool done = scan_slices(
      rows, sought, longest(groups), cancelled,
      [&](std::size_t at) {
        const std::size_t index = at / length;
        if (searched[at % length] == 0) return std::pair{0u, at + 1};
        return std::pair{static_cast<std::uint32_t>(index + 1), (index + 1) * length};
      },
      records);
  return sorted_lists(done, std::move(records));
}

std::optional<std::vector<std::vector<std::uint32_t>>> memos_holding_each(
    const Catalog& catalog, std::span<const std::vector<std::string>> groups,
    const std::atomic<bool>& cancelled) {
  std::vector<std::vector<std::uint32_t>> records(groups.size());
  const std::string_view memo = catalog.memo_bytes();
  const std::vector<Sought> sought = sought_for(groups);
  if (sought.empty() || memo.empty()) return records;
  const std::vector<std::uint32_t>& owners = catalog.memo_owners();
  constexpr std::size_t block_size = Catalog::kMemoBlock;
  // A hit belongs to the memo that starts last at or before it; the scan goes on at the next
  // block.
  const bool done = scan_slices(
      memo, sought, longest(groups), cancelled,
      [&](std::size_t at) {
        const std::size_t block = at / block_size;
        return std::pair{block < owners.size() ? owners[block] : 0u, (block + 1) * block_size};
      },
      records);
  return sorted_lists(done, std::move(records));
}

}  // namespace tarnix::query
