#pragma once
// The texts one of which every match of a query must hold, so that a scan of the files for
// them finds every product that can match. For a word as typed that is the word itself; for a
// word that may be off by one typing error it is its two halves and the word with the two
// letters at the cut swapped: an edit that leaves both halves broken can only be that swap.
#include <string>
#include <string_view>
#include <vector>

#include "query/query.h"

namespace tarnix::query {

struct Narrowing {
  std::vector<std::string> cores;  // scannable cores; empty: no scan narrows the query
  bool in_memos = false;           // they may be found in a memo (a plain word, not a field term)
};

// The narrowing with the longest cores among the query's words that must occur;
// `typo_tolerant` as for Matcher.
Narrowing narrowing(const Query& query, bool typo_tolerant);

// For `folded_word` of five letters or more: texts one of which every text within one edit
// of it holds; empty when no cut gives pieces worth a scan.
std::vector<std::string> typo_pieces(std::string_view folded_word);

}  // namespace tarnix::query
