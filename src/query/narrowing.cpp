#include "query/narrowing.h"

#include <algorithm>
#include <utility>

#include "query/prefilter.h"

namespace tarnix::query {
namespace {

// Words this long or longer may be off by one edit (the matcher's rule).
constexpr std::size_t typo_length = 5;

// The halves cut at `cut` and the word swapped there, each as a scannable core; empty when one
// of them cannot be scanned.
std::vector<std::string> pieces_cut_at(std::string_view word, std::size_t cut) {
  std::string swapped(word);
  std::swap(swapped[cut - 1], swapped[cut]);
  std::vector<std::string> pieces;
  for (const std::string_view piece : {word.substr(0, cut), word.substr(cut)}) {
    pieces.emplace_back(scannable_core(piece));
  }
  // Equal letters at the cut: the swap changes nothing, and the word holds its first half.
  if (swapped != word) pieces.emplace_back(scannable_core(swapped));
  for (const std::string& piece : pieces) {
    if (piece.empty()) return {};
  }
  return pieces;
}

std::size_t shortest(const std::vector<std::string>& cores) {
  std::size_t least = 0;
  for (const std::string& core : cores) {
    least = least == 0 ? core.size() : std::min(least, core.size());
  }
  return least;
}

}  // namespace

std::vector<std::string> typo_pieces(std::string_view word) {
  // The cut whose shortest piece is longest: the fewer places a scan finds.
  std::vector<std::string> best;
  for (std::size_t cut = 1; cut < word.size(); ++cut) {
    std::vector<std::string> pieces = pieces_cut_at(word, cut);
    if (shortest(pieces) > shortest(best)) best = std::move(pieces);
  }
  return best;
}

Narrowing narrowing(const Query& query, bool typo_tolerant) {
  Narrowing best;
  for (const Term& term : query.terms) {
    if (term.excluded || !(term.kind == TermKind::Text || term.kind == TermKind::Name ||
                           term.kind == TermKind::Vendor)) {
      continue;
    }
    Narrowing mine{{}, term.kind == TermKind::Text};
    // Longer words than the typo matcher takes are compared exactly.
    if (typo_tolerant && term.text.size() >= typo_length && term.text.size() <= 64) {
      mine.cores = typo_pieces(term.text);
    } else {
      mine.cores = {std::string(scannable_core(term.text))};
    }
    if (!mine.cores.empty() && mine.cores.front().empty()) mine.cores.clear();
    if (shortest(mine.cores) > shortest(best.cores)) best = std::move(mine);
  }
  return best;
}

}  // namespace tarnix::query
