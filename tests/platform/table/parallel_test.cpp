#include "platform/table/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tarnix::table {
namespace {

// A thread starter that starts `allowed` threads and then fails as the system does when a
// process limit is reached.
struct LimitedStart {
  int allowed;
  template <typename Body>
  std::thread operator()(Body&& body) {
    if (allowed-- <= 0) throw std::system_error(EAGAIN, std::generic_category(), "thread");
    return std::thread(std::forward<Body>(body));
  }
};

// Whatever number of threads can be started, every part runs exactly once.
TEST(Parallel, PartsWhoseThreadCannotStartRunOnTheCallingThread) {
  for (const int allowed : {0, 1, 3, 100}) {
    std::vector<std::atomic<int>> runs(8);
    run_parallel(
        8, [&](unsigned part) { ++runs[part]; }, LimitedStart{allowed});
    for (unsigned part = 0; part < runs.size(); ++part)
      EXPECT_EQ(runs[part], 1) << "allowed " << allowed << ", part " << part;

    std::vector<std::atomic<int>> chunks(50);
    for_each_chunk(
        6, chunks.size(), [&](unsigned, std::size_t c) { ++chunks[c]; }, LimitedStart{allowed});
    for (std::size_t c = 0; c < chunks.size(); ++c)
      EXPECT_EQ(chunks[c], 1) << "allowed " << allowed << ", chunk " << c;
  }
}

TEST(Parallel, AFailedPartIsRethrownAfterEveryPartEnded) {
  std::atomic<int> ended{0};
  EXPECT_THROW(run_parallel(
                   4,
                   [&](unsigned part) {
                     ++ended;
                     if (part == 3) throw std::runtime_error("part 3");
                   },
                   LimitedStart{1}),
               std::runtime_error);
  EXPECT_EQ(ended, 4);
}

}  // namespace
}  // namespace tarnix::table
