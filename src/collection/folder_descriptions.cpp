/*
 * Turns the raw bytes of the two kinds of list into maps from upper-case file name to description.
 * Both parsers split the input with text_lines and take the name with leading_name, and a later
 * entry for the same name replaces the earlier one. The FILES.BBS parser also drops the columns
 * after the name and keeps a pointer to the entry being filled, so that continuation lines reach
 * it.
 */
#include "collection/folder_descriptions.h"

#include <cctype>

#include "collection/description_text.h"
#include "platform/text.h"

namespace tarnix::collection {

namespace {

// The first word of `line` (or the quoted name) and where the rest begins.
std::pair<std::string, std::size_t> leading_name(std::string_view line) {
  // For "MY FILE.ZIP" in quotes the closing quote is at 12, so the rest begins at 13. Without a
  // closing quote the name ends at the first blank and keeps its opening quote.
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    if (close != std::string_view::npos) return {std::string(line.substr(1, close - 1)), close + 1};
  }
  const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
  return {std::string(line.substr(0, end)), end};
}

bool is_number(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != ',' && c != '.') return false;
  return true;
}

// Dates ("12/31/93", "1993-12-31"), times ("10:42", "10:42p"), "AM"/"PM", "Bytes", counters
// ("[3]") and sizes ("12345", "12K") before a description.
bool is_column(std::string_view word) {
  if (is_number(word)) return true;
  std::size_t digits = 0;
  for (char c : word) digits += std::isdigit(static_cast<unsigned char>(c)) != 0;
  const std::string low = text::upper(word);
  if (low == "AM" || low == "PM" || low == "BYTES" || low == "BYTE") return true;
  if (word.size() >= 2 && word.front() == '[' && word.back() == ']') return true;
  // At most two characters may be something other than digits: "12/31/93" passes with 6 + 2 >= 8,
  // while "3D-Chess" fails with 1 + 2 < 8 and stays part of the description.
  if (digits > 0 && digits + 2 >= word.size() &&
      word.find_first_of("/-:KkMm") != std::string_view::npos)
    return true;
  return false;
}

std::string after_columns(std::string_view rest) {
  while (true) {
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    // Stops at the first word that is no column, so later numbers survive: "12345 12-31-93 Chess
    // 2.0" gives "Chess 2.0".
    if (!is_column(rest.substr(0, end))) return std::string(rest);
    rest.remove_prefix(end);
  }
}

void add_line(std::string& description, std::string_view line) {
  if (!description.empty()) description += "\r\n";
  description += line;
}

}  // namespace

FolderDescriptions parse_files_bbs(std::string_view bytes) {
  FolderDescriptions found;
  // Null until the first name line, so earlier continuation lines are dropped. Adding to a
  // std::map does not move its entries, so the pointer stays good.
  std::string* current = nullptr;
  for (const std::string& line : text_lines(bytes)) {
    if (line.empty()) continue;
    const char first = line[0];
    if (first == ' ' || first == '\t' || first == '|' || first == '+') {
      if (current == nullptr) continue;
      std::string_view rest(line);
      const std::size_t start = rest.find_first_not_of(" \t");
      if (start == std::string_view::npos) continue;
      rest.remove_prefix(start);
      if (!rest.empty() && (rest[0] == '|' || rest[0] == '+')) rest.remove_prefix(1);
      add_line(*current, text::trim(rest));
      continue;
    }
    const auto [name, rest] = leading_name(line);
    current = &found[text::upper(name)];
    current->clear();
    add_line(*current, after_columns(std::string_view(line).substr(rest)));
  }
  return found;
}

FolderDescriptions parse_descript_ion(std::string_view bytes) {
  FolderDescriptions found;
  for (const std::string& line : text_lines(bytes)) {
    const auto [name, rest] = leading_name(line);
    // A blank line, or one that begins with a blank, gives an empty name.
    if (name.empty()) continue;
    std::string description = text::trim(std::string_view(line).substr(rest));
    // Another program's data may follow the description after a 0x04 byte.
    description = description.substr(0, description.find('\x04'));
    found[text::upper(name)] = description;
  }
  return found;
}

}  // namespace tarnix::collection
