#pragma once
// A file's date and time as DOS keeps it (FAT years 1980 to 2107, two-second steps).
#include <compare>
#include <ctime>

namespace tarnix::host {

struct DosTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend auto operator<=>(const DosTime&, const DosTime&) = default;
};

// The local time of a host time stamp, and the other way round.
DosTime dos_time_from_host(std::time_t when);
std::time_t host_time_from_dos(const DosTime& when);
DosTime dos_time_now();

// Keeps the year within 1980..2107 (earlier gives 1980-01-01 00:00:00, later 2107-12-31
// 23:59:58), never wrapping.
DosTime clamp_to_fat_range(const DosTime& when);

}  // namespace tarnix::host
