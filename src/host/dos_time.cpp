/*
 * Converts between host time stamps and DOS dates in local time, and limits dates to the years FAT
 * can hold.
 */
#include "host/dos_time.h"

namespace tarnix::host {

DosTime dos_time_from_host(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return DosTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::time_t host_time_from_dos(const DosTime& when) {
  std::tm local{};
  local.tm_year = when.year - 1900;
  local.tm_mon = when.month - 1;
  local.tm_mday = when.day;
  local.tm_hour = when.hour;
  local.tm_min = when.minute;
  local.tm_sec = when.second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

DosTime dos_time_now() {
  return dos_time_from_host(std::time(nullptr));
}

DosTime clamp_to_fat_range(const DosTime& when) {
  // Only the year is examined; other fields pass through unchanged.
  if (when.year < 1980) return DosTime{};
  if (when.year > 2107) return DosTime{2107, 12, 31, 23, 59, 58};
  return when;
}

}  // namespace tarnix::host
