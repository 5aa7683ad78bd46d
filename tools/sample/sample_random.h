#pragma once
// A small deterministic generator (splitmix64), so that the sample edition is the same for a
// seed on every machine and library version.
#include <cstdint>
#include <span>
#include <string_view>

namespace tarnix::tools {

class SampleRandom {
 public:
  explicit SampleRandom(std::uint64_t seed) : state_(seed) {}
  // A generator for one item of a stream: the same (seed, stream, index) gives the same values.
  static SampleRandom for_item(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
    SampleRandom mix(seed ^ (stream * 0x9E3779B97F4A7C15ull));
    return SampleRandom(mix.next() ^ (index * 0xD1B54A32D192ED03ull));
  }

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int bound) {
    return bound <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(bound));
  }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool percent(int chance) { return below(100) < chance; }
  template <typename T>
  const T& pick(std::span<const T> items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }
  std::string_view pick(std::span<const std::string_view> items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace tarnix::tools
