#include "host/unzip_safety.h"

#include <cctype>

namespace tarnix::host {

std::vector<std::string> listing_lines(std::string_view listing) {
  std::vector<std::string> lines;
  while (!listing.empty()) {
    const auto end = listing.find('\n');
    auto line = listing.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == listing.npos) break;
    listing.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::string> unsafe_name(std::string_view name) {
  if (name.empty()) return "empty name";
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return "control character in name";
  if (name.find('\\') != name.npos) return "backslash in name";
  if (name.front() == '/') return "absolute path";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "drive letter";
  std::string_view rest = name;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    if (rest.substr(0, slash) == "..") return "parent directory";
    if (slash == rest.npos) break;
    rest.remove_prefix(slash + 1);
  }
  return std::nullopt;
}

std::optional<std::string> check_archive(const std::vector<std::string>& names,
                                         const std::vector<std::string>& details) {
  if (names.size() != details.size()) return "its listing could not be checked";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const auto why = unsafe_name(names[i])) return "\"" + names[i] + "\": " + *why;
    if (!details[i].empty() && details[i].front() == 'l')
      return "\"" + names[i] + "\": symbolic link";
  }
  return std::nullopt;
}

}  // namespace tarnix::host
