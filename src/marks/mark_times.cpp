/*
 * Pairs a store's plain list of favourites with a second file that dates each change. The
 * favourites file decides what is a favourite; the times file adds when, and remembers marks that
 * were taken back. Reading compares the two, dates the differences and writes the times file again
 * if there were any.
 */
#include "marks/mark_times.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <vector>

#include "marks/store_files.h"

namespace tarnix::marks {
namespace {

constexpr const char* favourites_file = "favourites";
constexpr const char* times_file = "mark-times";

// Falls back to the current time when the file is missing, so marks whose list has vanished count
// as taken back now.
std::int64_t file_time(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return static_cast<std::int64_t>(std::time(nullptr));
  return static_cast<std::int64_t>(info.st_mtime);
}

// A line must be a name, a tab, 1 to 15 digits, a tab and a single 0 or 1; others are skipped. For
// a repeated name the last line wins.
MarkStates parse_times(const std::vector<std::string>& lines) {
  MarkStates states;
  for (const std::string& line : lines) {
    const auto first = line.find('\t');
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos || second + 2 != line.size()) continue;
    const std::string when = line.substr(first + 1, second - first - 1);
    if (when.empty() || when.find_first_not_of("0123456789") != std::string::npos) continue;
    if (when.size() > 15 || (line.back() != '0' && line.back() != '1')) continue;
    states[line.substr(0, first)] = {line.back() == '1', std::strtoll(when.c_str(), nullptr, 10)};
  }
  return states;
}

}  // namespace

MarkStates read_mark_states(const std::filesystem::path& store) {
  MarkStates states = parse_times(read_store_lines(store / times_file));
  const auto listed = read_store_lines(store / favourites_file);
  const std::set<std::string> favourites(listed.begin(), listed.end());
  const std::int64_t when = file_time(store / favourites_file);
  bool changed = false;
  for (const std::string& key : favourites) {
    // A name without a recorded time gets a default entry here, not a favourite, so new marks and
    // marks set again take the same branch.
    MarkState& state = states[key];
    if (!state.favourite) state = {true, when}, changed = true;
  }
  for (auto& [key, state] : states) {
    // The entry stays as "taken back" rather than being erased, so that an export can pass the
    // removal on.
    if (state.favourite && !favourites.contains(key)) state = {false, when}, changed = true;
  }
  if (changed) {
    std::vector<std::string> lines;
    for (const auto& [key, state] : states)
      lines.push_back(key + '\t' + std::to_string(state.changed) +
                      (state.favourite ? "\t1" : "\t0"));
    (void)write_store_lines(store / times_file, lines);
  }
  return states;
}

bool write_mark_states(const std::filesystem::path& store, const MarkStates& states) {
  std::vector<std::string> favourites, lines;
  for (const auto& [key, state] : states) {
    if (state.favourite) favourites.push_back(key);
    lines.push_back(key + '\t' + std::to_string(state.changed) + (state.favourite ? "\t1" : "\t0"));
  }
  // The error is not looked at: without the folder the first write below fails and false is
  // returned.
  std::error_code ec;
  std::filesystem::create_directories(store, ec);
  // The favourites first: times lost after them are taken again from the file's time.
  return write_store_lines(store / favourites_file, favourites) &&
         write_store_lines(store / times_file, lines);
}

}  // namespace tarnix::marks
