#pragma once
// Runs the list view's queries off the key loop: each new query cancels the one before, and
// the stages of the running one (name matches first, then descriptions) are picked up by the
// view between keys.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "query/catalog.h"
#include "query/column_order.h"
#include "query/search.h"

namespace tarnix::browse {

using SortBy = query::SortBy;

struct Answer {
  std::vector<query::Hit> hits;
  bool complete = false;
  bool typo_tolerant = false;
  std::string error;  // a damaged memo file, say
};

class SearchWorker {
 public:
  // Starts putting the catalog's names in order on a thread of its own, so that the first
  // queries need not wait for them.
  explicit SearchWorker(const query::Catalog& catalog);
  ~SearchWorker();  // cancels and waits
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  void start(query::Query query, query::Marks marks, SortBy sort, bool descending);
  // The latest answer when it changed since the last take.
  bool take(Answer& answer);
  bool busy() const;

 private:
  struct Job;
  void run(Job& job, SortBy sort, bool descending);
  void reap();

  const query::Catalog& catalog_;
  std::vector<std::unique_ptr<Job>> jobs_;  // the last one is current; others are being cancelled
  mutable std::mutex lock_;
  Answer latest_;
  bool fresh_ = false;
  std::jthread preparing_;  // the names in order and the memo owners, made once
};

// Orders hits by a column (see query::order_by_column).
inline void sort_hits(const query::Catalog& catalog, std::vector<query::Hit>& hits, SortBy sort,
                      bool descending) {
  query::order_by_column(catalog, hits, sort, descending);
}

}  // namespace tarnix::browse
