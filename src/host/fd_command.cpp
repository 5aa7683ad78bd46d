// FD, the file-date utility: sets the date ("/dMM-DD-YY") and time ("/tHH:MM:SS") of every
// file matching a mask; what is not given keeps the file's own value.
#include <algorithm>
#include <charconv>

#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"
#include "platform/table/dates.h"

namespace tarnix::host {
namespace {

std::vector<int> numbers(std::string_view text, char separator) {
  std::vector<int> out;
  while (true) {
    const auto end = text.find(separator);
    const auto part = text.substr(0, end);
    int value = 0;
    const auto [at, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc{} || at != part.data() + part.size()) return {};
    out.push_back(value);
    if (end == text.npos) return out;
    text.remove_prefix(end + 1);
  }
}

// "MM-DD-YY" or "MM/DD/YYYY". A two-digit year is read with the century window of the
// program's date fields, so a date typed in a form comes back as the same year; years that
// a FAT entry cannot hold are clamped to 1980 or 2107 when the date is written.
bool apply_date(std::string_view text, DosTime& when) {
  std::string slashed(text);
  std::replace(slashed.begin(), slashed.end(), '-', '/');
  if (slashed.find_first_not_of("0123456789/") != std::string::npos) return false;
  const auto date = table::parse_mmddyy(slashed);
  if (!date || date->empty()) return false;
  const auto [year, month, day] = table::ymd(*date);
  when.year = year;
  when.month = month;
  when.day = day;
  return true;
}

bool apply_time(std::string_view text, DosTime& when) {
  const auto parts = numbers(text, ':');
  if (parts.size() < 2 || parts.size() > 3 || parts[0] > 23 || parts[1] > 59) return false;
  const int second = parts.size() == 3 ? parts[2] : 0;
  if (second > 59 || parts[0] < 0 || parts[1] < 0 || second < 0) return false;
  when.hour = parts[0];
  when.minute = parts[1];
  when.second = second;
  return true;
}

}  // namespace

int fd_command(CommandContext& context) {
  const auto operand = context.first_operand();
  if (!operand) return 1;
  auto& dos = context.dos();
  const std::string& mask = operand->first;
  const Location* const where = &operand->second;
  const auto date = context.switch_value("d");
  const auto time = context.switch_value("t");
  int dated = 0;
  for (const auto& entry : dos.directory(mask)) {
    if (entry.attributes.find_first_of("DV") != std::string::npos) continue;
    DosTime when = entry.written;
    if ((date && !apply_date(*date, when)) || (time && !apply_time(*time, when))) {
      context.line(date && !apply_date(*date, when) ? "Invalid date" : "Invalid time");
      return 1;
    }
    auto path = where->directory;
    path.push_back(entry.name);
    if (dos.set_time(format_dos_path(where->drive, path), clamp_to_fat_range(when)) == 0) ++dated;
  }
  if (dated == 0) context.line(message::file_not_found);
  return dated == 0 ? 1 : 0;
}

}  // namespace tarnix::host
