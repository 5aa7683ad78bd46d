// FD, the file-date utility: sets the date ("/dMM-DD-YY") and time ("/tHH:MM:SS") of every
// file matching a mask; what is not given keeps the file's own value.
#include <charconv>

#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"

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

bool apply_date(std::string_view text, DosTime& when) {
  const auto parts = numbers(text, text.find('/') != text.npos ? '/' : '-');
  if (parts.size() != 3 || parts[0] < 1 || parts[0] > 12 || parts[1] < 1 || parts[1] > 31)
    return false;
  int year = parts[2];
  if (year < 100) year += year >= 80 ? 1900 : 2000;
  if (year < 1980 || year > 2107) return false;
  when.year = year;
  when.month = parts[0];
  when.day = parts[1];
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
    if (dos.set_time(format_dos_path(where->drive, path), when) == 0) ++dated;
  }
  if (dated == 0) context.line(message::file_not_found);
  return dated == 0 ? 1 : 0;
}

}  // namespace tarnix::host
