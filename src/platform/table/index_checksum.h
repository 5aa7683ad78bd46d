#pragma once
// A fast 64-bit checksum of index bytes: four independent lanes of multiply-rotate mixing,
// so that any changed, moved or missing byte changes the sum with near certainty. It guards
// against damage, not against someone forging a file.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarnix::table {

namespace detail {
constexpr std::uint64_t checksum_prime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t checksum_prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t checksum_prime3 = 0x165667B19E3779F9ULL;

inline std::uint64_t rotl(std::uint64_t x, int r) {
  return (x << r) | (x >> (64 - r));
}
inline std::uint64_t mix_lane(std::uint64_t lane, std::uint64_t word) {
  return rotl(lane + word * checksum_prime2, 31) * checksum_prime1;
}
inline std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
}  // namespace detail

inline std::uint64_t checksum(std::string_view bytes, std::uint64_t seed = 0) {
  using namespace detail;
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  std::uint64_t lanes[4] = {seed + checksum_prime1 + checksum_prime2, seed + checksum_prime2, seed,
                            seed - checksum_prime1};
  for (; n >= 32; p += 32, n -= 32)
    for (int l = 0; l < 4; ++l) lanes[l] = mix_lane(lanes[l], load64(p + 8 * l));
  std::uint64_t h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
  h += bytes.size();
  for (; n >= 8; p += 8, n -= 8) h = rotl(h ^ mix_lane(0, load64(p)), 27) * checksum_prime1;
  for (; n > 0; ++p, --n) h = rotl(h ^ (static_cast<unsigned char>(*p) * checksum_prime3), 11);
  h ^= h >> 33;
  h *= checksum_prime2;
  h ^= h >> 29;
  h *= checksum_prime3;
  return h ^ (h >> 32);
}

}  // namespace tarnix::table
