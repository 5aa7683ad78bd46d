#pragma once
// A query run over the whole product table on several threads, in stages. The first screen
// comes from the names in order (names that begin with the query, then a word of a name that
// does) or else from a pass over names and vendors; then the short fields (names, vendors,
// types, file names, addresses), then the descriptions for the products not found yet. Each
// stage reports a head of the list already in its final order. When nothing matches, the
// query is run again allowing one typing error in words of five letters or more.
#include <atomic>
#include <functional>
#include <vector>

#include "query/catalog.h"
#include "query/matcher.h"
#include "query/query.h"

namespace tarnix::query {

struct Results {
  std::vector<Hit> hits;       // best first
  bool typo_tolerant = false;  // nothing matched as typed; these hits are within one error
  bool complete = false;       // descriptions searched too
  std::size_t ordered = 0;     // hits.front() .. hits[ordered-1] are in their final order
};

// Called after each stage with what was found so far.
using StageReport = std::function<void(const Results&)>;

// Runs the query; reports each stage (the last one, and only it, has `complete`; an empty answer
// that a second try with a typing error follows is not reported). Returns false when
// `cancelled` became true, in which case nothing more is reported. A damaged memo file throws
// RuntimeError.
bool search_in_stages(const Catalog& catalog, const Query& query, const Marks& marks,
                      const std::atomic<bool>& cancelled, const StageReport& report);

// The complete answer at once.
Results search(const Catalog& catalog, const Query& query, const Marks& marks);

}  // namespace tarnix::query
