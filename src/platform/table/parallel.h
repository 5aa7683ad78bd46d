#pragma once
// Runs parts of one job on their own threads and waits for all of them.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace tarnix::table {

inline unsigned worker_limit() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
}

// Runs `work(part)` for parts 0..parts-1, part 0 on the calling thread; rethrows the first
// failure once every part has ended.
template <typename Work>
void run_parallel(unsigned parts, Work&& work) {
  std::vector<std::exception_ptr> errors(parts);
  std::vector<std::thread> threads;
  for (unsigned p = 1; p < parts; ++p)
    threads.emplace_back([&, p] {
      try {
        work(p);
      } catch (...) {
        errors[p] = std::current_exception();
      }
    });
  try {
    work(0);
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (auto& t : threads) t.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

// Hands out chunks 0..chunks-1 to `threads` threads, each taking the next chunk not yet
// taken, so a thread that the system holds back delays the whole job by one chunk at most.
// `work(thread, chunk)`; thread 0 is the calling thread.
template <typename Work>
void for_each_chunk(unsigned threads, std::size_t chunks, Work&& work) {
  std::atomic<std::size_t> next{0};
  run_parallel(threads, [&](unsigned thread) {
    for (std::size_t chunk = next++; chunk < chunks; chunk = next++) work(thread, chunk);
  });
}

}  // namespace tarnix::table
