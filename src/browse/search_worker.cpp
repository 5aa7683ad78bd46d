#include "browse/search_worker.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/runtime_error.h"

namespace tarnix::browse {

struct SearchWorker::Job {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  query::Query query;
  query::Marks marks;
  // Declared last so that it is destroyed, and thereby joined, before the flags and the query its
  // thread uses.
  std::jthread thread;
};

SearchWorker::SearchWorker(const query::Catalog& catalog) : catalog_(catalog) {
  try {
    preparing_ = std::jthread([this] {
      try {
        catalog_.name_order();
        catalog_.memo_owners();
      } catch (const std::exception&) {
        // A query that needs them makes them again and reports what went wrong.
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the first query that needs them makes them.
  }
}

SearchWorker::~SearchWorker() {
  for (auto& job : jobs_) job->cancelled = true;
  jobs_.clear();  // joins
  if (preparing_.joinable()) preparing_.join();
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
