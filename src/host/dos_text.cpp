// Number, date and time texts as DOS listings show them, and DOS rename masks.
#include <cstdio>

#include "host/internal_commands.h"

namespace tarnix::host {
namespace {

std::pair<std::string_view, std::string_view> split_ext(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == name.npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// Builds a new name part by position: "?" copies the character at the same place, "*" copies the
// rest and ends the mask, and other characters stand for themselves. "B*" on "ALPHA" gives
// "BLPHA".
std::string mask_part(std::string_view mask, std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '*') {
      if (i < part.size()) out += part.substr(i);
      break;
    }
    if (mask[i] == '?') {
      if (i < part.size()) out += part[i];
    } else {
      out += mask[i];
    }
  }
  return out;
}

}  // namespace

std::string group_thousands(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // Works from the right so that earlier positions stay valid: 1234567 gets a comma at 4, then at
  // 1, giving 1,234,567. The index is signed because it drops below zero for short numbers.
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  return digits;
}

std::string dos_date_text(const DosTime& when) {
  char text[16];
  // The remainders keep each field to two digits, so 1998 shows as 98.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", when.month % 100, when.day % 100,
                when.year % 100);
  return text;
}

std::string dos_time_text(const DosTime& when) {
  // Hours 0 and 12 both show as 12: 0:05 gives "12:05a" and 13:05 gives " 1:05p".
  const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d%c", hour12 % 100, when.minute % 100,
                when.hour < 12 ? 'a' : 'p');
  return text;
}

std::string right(std::string_view text, std::size_t width) {
  std::string out;
  // Text wider than the column is kept whole, never cut.
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string apply_name_mask(std::string_view mask, std::string_view name) {
  const auto [mask_name, mask_ext] = split_ext(mask);
  const auto [base, ext] = split_ext(name);
  std::string out = mask_part(mask_name, base);
  const std::string new_ext = mask_part(mask_ext, ext);
  // No dot is added for an empty extension, so "*.*" on "README" stays "README".
  if (!new_ext.empty()) out += "." + new_ext;
  return out;
}

}  // namespace tarnix::host
