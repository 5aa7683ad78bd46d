#pragma once
// Runs parts of one job on their own threads and waits for all of them. When the system cannot
// start a thread (a process limit, little memory), the calling thread runs the parts left.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tarnix::table {

// The cores this process may run on (a process confined to one core gets one thread), at
// most 16.
inline unsigned worker_limit() {
  cpu_set_t cores;
  const unsigned count = sched_getaffinity(0, sizeof cores, &cores) == 0
                             ? static_cast<unsigned>(CPU_COUNT(&cores))
                             : std::thread::hardware_concurrency();
  return std::clamp(count, 1u, 16u);
}

// Starts one thread; tests put a starter in its place that fails.
struct StartThread {
  template <typename Body>
  std::thread operator()(Body&& body) const {
    return std::thread(std::forward<Body>(body));
  }
};

// Runs `work(part)` for parts 0..parts-1, part 0 on the calling thread, and every part whose
// thread could not be started after it on the calling thread too; rethrows the first failure
// once every part has ended.
template <typename Work, typename Start = StartThread>
void run_parallel(unsigned parts, Work&& work, Start&& start = {}) {
  std::vector<std::exception_ptr> errors(parts);
  auto run_part = [&](unsigned part) {
    try {
      work(part);
    } catch (...) {
      errors[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(parts);  // so that keeping a started thread cannot fail
  unsigned started = 1;
  for (; started < parts; ++started) {
    try {
      threads.push_back(start([&run_part, part = started] { run_part(part); }));
    } catch (const std::system_error&) {
      break;
    }
  }
  if (parts > 0) run_part(0);
  for (unsigned part = started; part < parts; ++part) run_part(part);
  for (auto& t : threads) t.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

// Hands out chunks 0..chunks-1 to `threads` threads, each taking the next chunk not yet
// taken, so a thread that the system holds back delays the whole job by one chunk at most.
// `work(thread, chunk)`; thread 0 is the calling thread.
template <typename Work, typename Start = StartThread>
void for_each_chunk(unsigned threads, std::size_t chunks, Work&& work, Start&& start = {}) {
  std::atomic<std::size_t> next{0};
  run_parallel(
      threads,
      [&](unsigned thread) {
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++) work(thread, chunk);
      },
      std::forward<Start>(start));
}

}  // namespace tarnix::table
