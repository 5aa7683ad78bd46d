#pragma once
// The three diskette formats and their FAT12 layouts.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnix::host {

enum class DisketteFormat { DD360, HD1200, HD1440 };

struct FatGeometry {
  std::uint16_t bytes_per_sector = 512;
  std::uint8_t sectors_per_cluster = 1;
  std::uint16_t reserved_sectors = 1;
  std::uint8_t fat_count = 2;
  std::uint16_t root_entries = 224;
  std::uint16_t total_sectors = 2880;
  std::uint8_t media = 0xF0;
  std::uint16_t sectors_per_fat = 9;
  std::uint16_t sectors_per_track = 18;
  std::uint16_t heads = 2;
};

FatGeometry geometry_of(DisketteFormat format);
std::uint32_t image_bytes(DisketteFormat format);  // 368640, 1228800, 1474560
// The format whose image has exactly `bytes` bytes.
std::optional<DisketteFormat> format_of_size(std::uint64_t bytes);
// "360", "1200", "1440" (also "360K", "1.2", "1.2M", "1.44", "1.44M"), any case.
std::optional<DisketteFormat> parse_format(std::string_view text);
// FORMAT's wording: "360K", "1.2M", "1.44M".
std::string_view format_label(DisketteFormat format);

}  // namespace tarnix::host
