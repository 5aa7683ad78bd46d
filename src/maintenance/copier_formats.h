#pragma once
// The three diskette formats the copier writes: the free space of a fresh diskette and how
// many whole 360 KB library disks fit on one.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnix::maintenance {

struct CopierFormat {
  std::string_view code;   // "525DD", "35HD", "525HD"
  std::int64_t maxbytes;   // free bytes of a freshly formatted empty diskette
  int disks_per_diskette;  // default number of library disks per diskette
  int kilobytes;           // nominal capacity: 360, 1440, 1200
};

// nullopt for any code but the three above (exact, upper case).
std::optional<CopierFormat> copier_format(std::string_view code);

}  // namespace tarnix::maintenance
