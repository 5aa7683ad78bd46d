/*
 * Runs searches on threads of their own and keeps the newest answer for the view to fetch. start()
 * cancels the earlier jobs and adds a new one, run() publishes an answer for each stage of the
 * search, and take() hands over the latest one at most once. lock_ guards the answer and its
 * fresh_ flag, but the job list has no lock, so start(), take() and busy() belong to one thread.
 */
#include "browse/search_worker.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/runtime_error.h"
#include "query/fold.h"

namespace tarnix::browse {
namespace {

// A column's text as a sortable key: the first 8 folded bytes, big-endian.
std::uint64_t text_key(std::string_view text) {
  // Big-endian order makes comparing two keys the same as comparing bytes from the left. Short
  // text is filled with zeros and so comes before longer text that begins with it; texts alike in
  // their first 8 folded bytes tie.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < text.size() ? query::fold_byte(static_cast<unsigned char>(text[i])) : 0u);
  }
  return key;
}

std::uint64_t number_key(std::string_view digits) {
  // Anything but a digit counts as 0 yet keeps its position, so a blank date gives 0 and comes
  // before the real ones.
  std::uint64_t key = 0;
  for (const char c : digits)
    key = key * 10 + (c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 0);
  return key;
}

std::uint64_t sort_key(const query::Catalog& catalog, std::uint32_t recno, SortBy sort) {
  switch (sort) {
    case SortBy::Name:
      return text_key(catalog.text(recno, query::Column::Name));
    case SortBy::Vendor:
      return text_key(catalog.text(recno, query::Column::Vendor));
    case SortBy::Type:
      return text_key(catalog.text(recno, query::Column::Type));
    case SortBy::Year:
      return number_key(catalog.reldate(recno));
    case SortBy::Disk:
      // Adding 1 before the cast keeps a disk of -1 from wrapping to a huge key: it becomes 0, and
      // disk 0 becomes 1.
      return static_cast<std::uint64_t>(catalog.disk(recno) + 1);
    case SortBy::RecentlyAdded:
      return number_key(catalog.adddate(recno));
    case SortBy::Relevance:
      break;
  }
  return 0;
}

}  // namespace

void sort_hits(const query::Catalog& catalog, std::vector<query::Hit>& hits, SortBy sort,
               bool descending) {
  if (sort == SortBy::Relevance) {
    if (descending) std::reverse(hits.begin(), hits.end());
    return;
  }
  // Most recent first is the natural order of the date column.
  if (sort == SortBy::RecentlyAdded) descending = !descending;
  struct Keyed {
    std::uint64_t key;
    std::uint32_t place;
  };
  std::vector<Keyed> keyed(hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    keyed[i] = {sort_key(catalog, hits[i].recno, sort), static_cast<std::uint32_t>(i)};
  }
  // Equal keys keep the order the search gave them, in both directions, because descending
  // compares with > instead of reversing the list.
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    return descending ? a.key > b.key : a.key < b.key;
  });
  std::vector<query::Hit> sorted(hits.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) sorted[i] = hits[keyed[i].place];
  hits = std::move(sorted);
}

struct SearchWorker::Job {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  query::Query query;
  query::Marks marks;
  // Declared last so that it is destroyed, and thereby joined, before the flags and the query its
  // thread uses.
  std::jthread thread;
};

SearchWorker::SearchWorker(const query::Catalog& catalog) : catalog_(catalog) {}

SearchWorker::~SearchWorker() {
  for (auto& job : jobs_) job->cancelled = true;
  jobs_.clear();  // joins
}

void SearchWorker::start(query::Query query, query::Marks marks, SortBy sort, bool descending) {
  for (auto& job : jobs_) job->cancelled = true;
  reap();
  auto job = std::make_unique<Job>();
  job->query = std::move(query);
  job->marks = std::move(marks);
  Job* self = job.get();
  try {
    job->thread = std::jthread([this, self, sort, descending] { run(*self, sort, descending); });
  } catch (const std::system_error&) {
    // No thread to be had (a process limit, little memory): the query runs here, to the end.
    run(*self, sort, descending);
  }
  jobs_.push_back(std::move(job));
}

void SearchWorker::run(Job& job, SortBy sort, bool descending) {
  const auto publish = [&](Answer answer) {
    const std::scoped_lock guard(lock_);
    // Checked under the lock, so a job already cancelled does not replace the answer of its
    // successor.
    if (job.cancelled) return;
    latest_ = std::move(answer);
    fresh_ = true;
  };
  try {
    query::search_in_stages(
        catalog_, job.query, job.marks, job.cancelled, [&](const query::Results& results) {
          Answer answer;
          // Only the head in its final order: the rest would move.
          answer.hits.assign(results.hits.begin(),
                             results.hits.begin() + static_cast<std::ptrdiff_t>(results.ordered));
          answer.complete = results.complete;
          answer.typo_tolerant = results.typo_tolerant;
          sort_hits(catalog_, answer.hits, sort, descending);
          publish(std::move(answer));
        });
  } catch (const RuntimeError& error) {
    Answer answer;
    // Marked complete so that the view stops saying it is searching and shows the error in the
    // empty list.
    answer.complete = true;
    answer.error = error.description + (error.operand.empty() ? "" : " " + error.operand);
    publish(std::move(answer));
  } catch (const std::exception& error) {
    Answer answer;
    answer.complete = true;
    answer.error = error.what();
    publish(std::move(answer));
  }
  job.finished = true;
}

void SearchWorker::reap() {
  // Removing a job joins its thread. Setting finished is the last thing run() does, so the wait is
  // short.
  std::erase_if(jobs_, [](const std::unique_ptr<Job>& job) { return job->finished.load(); });
}

bool SearchWorker::take(Answer& answer) {
  reap();
  const std::scoped_lock guard(lock_);
  // With nothing new the caller's answer is left as it was.
  if (!fresh_) return false;
  answer = std::move(latest_);
  latest_ = Answer{};
  fresh_ = false;
  return true;
}

bool SearchWorker::busy() const {
  return !jobs_.empty() && !jobs_.back()->finished.load();
}

}  // namespace tarnix::browse
