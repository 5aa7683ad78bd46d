#include "host/dos_path.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace tarnix::host {
namespace {

bool is_separator(char ch) {
  return ch == '\\' || ch == '/';
}

bool is_forbidden(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte < 0x20 || ch == '<' || ch == '>' || ch == '|' || ch == '"';
}

// One part (name or extension) against its mask part.
bool match_part(std::string_view mask, std::string_view name) {
  std::size_t at = 0;
  for (char m : mask) {
    if (m == '*') return true;
    if (m == '?') {
      if (at < name.size()) ++at;
      continue;
    }
    if (at >= name.size() || text::upper(name[at]) != text::upper(m)) return false;
    ++at;
  }
  return at == name.size();
}

std::pair<std::string_view, std::string_view> split_extension(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::optional<DosPath> parse_dos_path(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
    path.drive = text::upper(text[0]);
    text.remove_prefix(2);
  }
  if (std::any_of(text.begin(), text.end(), [](char ch) { return ch == ':' || is_forbidden(ch); }))
    return std::nullopt;
  path.absolute = !text.empty() && is_separator(text.front());
  path.trailing_separator = !text.empty() && is_separator(text.back());
  std::string part;
  for (char ch : text) {
    if (!is_separator(ch)) {
      part += ch;
    } else if (!part.empty()) {
      path.components.push_back(std::move(part));
      part.clear();
    }
  }
  if (!part.empty()) path.components.push_back(std::move(part));
  return path;
}

std::optional<std::vector<std::string>> normalise(const std::vector<std::string>& base,
                                                  const DosPath& path) {
  std::vector<std::string> out = path.absolute ? std::vector<std::string>{} : base;
  for (const auto& component : path.components) {
    if (component == ".") continue;
    if (component == "..") {
      if (out.empty()) return std::nullopt;
      out.pop_back();
      continue;
    }
    out.push_back(component);
  }
  return out;
}

std::string join_components(const std::vector<std::string>& components) {
  std::string out;
  for (const auto& component : components) {
    if (!out.empty()) out += '\\';
    out += component;
  }
  return out;
}

std::string format_dos_path(char drive, const std::vector<std::string>& components) {
  return std::string{drive, ':', '\\'} + join_components(components);
}

std::string to_upper_ascii(std::string_view text) {
  return text::upper(text);
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return text::upper(x) == text::upper(y); });
}

bool has_wildcards(std::string_view name) {
  return name.find_first_of("*?") != name.npos;
}

bool wildcard_match(std::string_view mask, std::string_view name) {
  const auto [mask_name, mask_ext] = split_extension(mask);
  const auto [file_name, file_ext] = split_extension(name);
  return match_part(mask_name, file_name) && match_part(mask_ext, file_ext);
}

}  // namespace tarnix::host
