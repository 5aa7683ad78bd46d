/*
 * Keeps the sector layout of each diskette format in one table and derives the image sizes from
 * it, so that a file's exact size is enough to tell its format.
 */
#include "host/diskette_format.h"

#include "host/dos_path.h"

namespace tarnix::host {

FatGeometry geometry_of(DisketteFormat format) {
  switch (format) {
    case DisketteFormat::DD360:
      // Values follow the field order of FatGeometry: here 2 sectors per cluster, 112 root entries
      // and 720 sectors in all.
      return FatGeometry{512, 2, 1, 2, 112, 720, 0xFD, 2, 9, 2};
    case DisketteFormat::HD1200:
      return FatGeometry{512, 1, 1, 2, 224, 2400, 0xF9, 7, 15, 2};
    case DisketteFormat::HD1440:
      break;
  }
  return FatGeometry{512, 1, 1, 2, 224, 2880, 0xF0, 9, 18, 2};
}

std::uint32_t image_bytes(DisketteFormat format) {
  const auto geometry = geometry_of(format);
  // 2400 sectors of 512 bytes make 1228800, more than the 16-bit fields themselves can hold.
  return std::uint32_t{geometry.total_sectors} * geometry.bytes_per_sector;
}

std::optional<DisketteFormat> format_of_size(std::uint64_t bytes) {
  for (auto format : {DisketteFormat::DD360, DisketteFormat::HD1200, DisketteFormat::HD1440})
    if (image_bytes(format) == bytes) return format;
  // An empty file, or one a single byte off, matches no format.
  return std::nullopt;
}

std::optional<DisketteFormat> parse_format(std::string_view text) {
  const auto upper = to_upper_ascii(text);
  if (upper == "360" || upper == "360K") return DisketteFormat::DD360;
  if (upper == "1200" || upper == "1.2" || upper == "1.2M") return DisketteFormat::HD1200;
  if (upper == "1440" || upper == "1.44" || upper == "1.44M") return DisketteFormat::HD1440;
  return std::nullopt;
}

std::string_view format_label(DisketteFormat format) {
  switch (format) {
    case DisketteFormat::DD360:
      return "360K";
    case DisketteFormat::HD1200:
      return "1.2M";
    case DisketteFormat::HD1440:
      break;
  }
  return "1.44M";
}

}  // namespace tarnix::host
