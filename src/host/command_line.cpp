/*
 * Takes a command line apart as plain text and judges names by DOS rules, without looking at any
 * file. parse_command_line first has the redirections cut out into the CommandLine, then splits
 * what is left into the word and the tail, and split_arguments can break up that tail. The name
 * tests work on their text alone and share no state. ends_word serves both halves: a character
 * added there ends a command word and also makes fits_one_argument refuse it.
 */
#include "host/command_line.h"

#include <algorithm>
#include <cctype>

#include "host/dos_path.h"

namespace tarnix::host {
namespace {

bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}
bool is_redirection(char ch) {
  return ch == '<' || ch == '>' || ch == '|';
}
// A "/" ends the word, so "dir/b" gives "dir" and "/b"; a backslash does not, so a path typed as
// the command stays whole.
bool ends_word(char ch) {
  return is_blank(ch) || is_redirection(ch) || ch == '/' || ch == ',' || ch == ';' || ch == '=';
}

// Reads a redirection target starting at `at` (blanks before it skipped); moves `at` past it.
std::string read_target(std::string_view line, std::size_t& at) {
  while (at < line.size() && is_blank(line[at])) ++at;
  const auto start = at;
  while (at < line.size() && !is_blank(line[at]) && !is_redirection(line[at])) ++at;
  // Empty when the line ends or another redirection character follows at once, as in "dir >"; the
  // caller turns that into a syntax error.
  return std::string(line.substr(start, at - start));
}

// The line without its redirections, which go into `command`.
std::string strip_redirections(std::string_view line, CommandLine& command) {
  std::string rest;
  std::size_t at = 0;
  while (at < line.size()) {
    const char ch = line[at];
    if (!is_redirection(ch)) {
      // Blanks are kept as typed, because the tail must still print unchanged.
      rest += ch;
      ++at;
      continue;
    }
    // A pipe takes no target: the text after it stays in the line, so "dir | more" leaves "dir
    // more" with the flag set.
    if (ch == '|') {
      command.pipe = true;
      ++at;
      continue;
    }
    // The length is tested before the next character is read, so a ">" at the very end counts as a
    // single one.
    const bool append = ch == '>' && at + 1 < line.size() && line[at + 1] == '>';
    at += append ? 2 : 1;
    auto target = read_target(line, at);
    // The scan goes on after an error and the empty target is still stored, so `error` is what
    // tells a bad redirection from a good one.
    if (target.empty()) command.error = "Syntax error";
    if (ch == '<') {
      command.input = std::move(target);
    } else {
      command.output = std::move(target);
      command.append = append;
    }
  }
  return rest;
}

// Cuts in a fixed order: path, drive, trailing colons, extension. "C:\PRN.TXT" becomes "PRN.TXT"
// and then "PRN"; "NUL:" becomes "NUL".
std::string_view device_part(std::string_view name) {
  const auto last = name.find_last_of("\\/");
  if (last != name.npos) name.remove_prefix(last + 1);
  // A bare "a:" is not emptied here; it only loses its colon below and ends as "a".
  if (name.size() >= 2 && name[1] == ':' && name.size() > 2) name.remove_prefix(2);
  while (!name.empty() && name.back() == ':') name.remove_suffix(1);
  const auto dot = name.find('.');
  return name.substr(0, dot);
}

}  // namespace

CommandLine parse_command_line(std::string_view line) {
  CommandLine command;
  // Redirections go first because they may stand anywhere: ">out dir" leaves " dir", whose word is
  // "dir".
  const auto rest = strip_redirections(line, command);
  std::size_t at = 0;
  while (at < rest.size() && (is_blank(rest[at]) || rest[at] == '@')) ++at;
  const auto start = at;
  while (at < rest.size() && !ends_word(rest[at])) ++at;
  command.word = rest.substr(start, at - start);
  command.tail = rest.substr(at);
  return command;
}

std::vector<std::string> split_arguments(std::string_view tail) {
  std::vector<std::string> out;
  std::string current;
  // Skipping an empty `current` keeps runs of separators from making empty arguments. The clear()
  // is needed because a moved-from string has no guaranteed content.
  const auto flush = [&] {
    if (!current.empty()) out.push_back(std::move(current));
    current.clear();
  };
  for (char ch : tail) {
    if (is_blank(ch) || ch == ',' || ch == ';' || ch == '=') {
      flush();
    } else if (ch == '/') {
      flush();
      // The slash stays as the first character of the new argument, so "/s/b" gives "/s" and "/b".
      current += ch;
    } else {
      current += ch;
    }
  }
  flush();
  return out;
}

bool is_null_device(std::string_view name) {
  return equals_ignore_case(device_part(name), "NUL");
}

bool is_printer_device(std::string_view name) {
  const auto device = device_part(name);
  return equals_ignore_case(device, "PRN") || equals_ignore_case(device, "LPT1") ||
         equals_ignore_case(device, "LPT2") || equals_ignore_case(device, "LPT3");
}

namespace {

bool is_plain_dos_character(char ch) {
  // isalnum is undefined for negative values, which a signed char has from 128 up.
  const auto byte = static_cast<unsigned char>(ch);
  if (byte >= 0x80) return byte != 0xFF;  // 255 shows as a blank
  if (std::isalnum(byte) != 0) return true;
  return std::string_view("$%'-_@~`!(){}^#&").find(ch) != std::string_view::npos;
}

bool is_plain_part(std::string_view part, std::size_t most) {
  return !part.empty() && part.size() <= most &&
         std::all_of(part.begin(), part.end(), is_plain_dos_character);
}

}  // namespace

bool is_dos_device_name(std::string_view name) {
  const std::string base = to_upper_ascii(name.substr(0, name.find('.')));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CLOCK$")
    return true;
  // The length test comes first and makes base[3] valid; "COM0" and "COM10" are no devices.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

bool is_plain_dos_name(std::string_view name) {
  return is_plain_part(name, 8) && !is_dos_device_name(name);
}

bool is_plain_dos_file_name(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return is_plain_dos_name(name);
  // The split is at the first dot and a dot is no plain character, so "A.B.C" is refused, as are
  // "A." and ".TXT" for their empty part.
  return is_plain_dos_name(name.substr(0, dot)) && is_plain_part(name.substr(dot + 1), 3);
}

// An empty path passes, since none_of is true for an empty range. The unsigned byte keeps
// characters from 128 up from counting as below 0x20.
bool fits_one_argument(std::string_view path) {
  return std::none_of(path.begin(), path.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F || byte == 0xFF || ends_word(ch) ||
           std::string_view("+\"[]*?").find(ch) != std::string_view::npos;
  });
}

}  // namespace tarnix::host
