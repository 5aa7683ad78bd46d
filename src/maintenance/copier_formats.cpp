/*
 * Finds a copier format by its exact code in a fixed table.
 */
#include "maintenance/copier_formats.h"

#include <array>

namespace tarnix::maintenance {

namespace {
// Disks per diskette is maxbytes divided by 362496, rounded down: 1213952 gives 3.
constexpr std::array<CopierFormat, 3> formats{{
    {"525DD", 362496, 1, 360},
    {"525HD", 1213952, 3, 1200},
    {"35HD", 1457664, 4, 1440},
}};
}  // namespace

std::optional<CopierFormat> copier_format(std::string_view code) {
  for (const auto& format : formats) {
    if (format.code == code) return format;
  }
  return std::nullopt;
}

}  // namespace tarnix::maintenance
