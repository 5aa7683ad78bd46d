#include "host/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tarnix::host {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// The position of a "%d" / "%02d" number in a path, and its length.
std::optional<std::pair<std::size_t, std::size_t>> number_field(std::string_view path) {
  const auto percent = path.find('%');
  if (percent == path.npos) return std::nullopt;
  auto end = percent + 1;
  while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
  if (end >= path.size() || path[end] != 'd') return std::nullopt;
  return std::pair{percent, end + 1 - percent};
}

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool names_a_file(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto last = slash == path.npos ? path : path.substr(slash + 1);
  return last.find('.') != last.npos;
}

std::optional<DriveMapping> parse_pair(std::string_view pair) {
  pair = trim(pair);
  if (pair.size() < 3 || pair[1] != '=' || !std::isalpha(static_cast<unsigned char>(pair[0])))
    return std::nullopt;
  DriveMapping mapping;
  mapping.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pair[0])));
  std::string_view path = trim(pair.substr(2));
  bool format_given = false;
  if (const auto comma = path.rfind(','); comma != path.npos) {
    if (const auto format = parse_format(path.substr(comma + 1))) {
      mapping.format = *format;
      format_given = true;
      path = path.substr(0, comma);
    }
  }
  if (path.empty()) return std::nullopt;
  mapping.path = std::string(path);
  mapping.numbered = number_field(path).has_value();
  const auto probe = mapping.numbered ? numbered_image_path(path, 1) : mapping.path;
  const bool folder = is_directory(probe) ||
                      (!exists(probe) && !mapping.numbered && !format_given && !names_a_file(path));
  mapping.kind = folder ? DriveKind::Folder : DriveKind::Diskette;
  if (!folder && !format_given) {
    // An existing image tells the drive's format by its size.
    struct stat info {};
    if (::stat(probe.c_str(), &info) == 0)
      mapping.format =
          format_of_size(static_cast<std::uint64_t>(info.st_size)).value_or(DisketteFormat::HD1440);
  }
  return mapping;
}

}  // namespace

std::string numbered_image_path(std::string_view pattern, int number) {
  const auto field = number_field(pattern);
  if (!field) return std::string(pattern);
  const auto spec = pattern.substr(field->first + 1, field->second - 2);
  const auto width = spec.empty() ? 0 : std::atoi(std::string(spec).c_str());
  const char pad = !spec.empty() && spec.front() == '0' ? '0' : ' ';
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), pad);
  std::string out(pattern.substr(0, field->first));
  out += digits;
  out += pattern.substr(field->first + field->second);
  return out;
}

DriveMap::DriveMap() {
  set(DriveMapping{'C', DriveKind::Folder, "/", false});
}

DriveMap DriveMap::parse(std::string_view spec) {
  DriveMap map;
  while (!spec.empty()) {
    const auto end = spec.find(';');
    const auto pair = spec.substr(0, end);
    if (!trim(pair).empty()) {
      if (auto mapping = parse_pair(pair))
        map.set(std::move(*mapping));
      else
        map.problems_.emplace_back(trim(pair));
    }
    if (end == spec.npos) break;
    spec.remove_prefix(end + 1);
  }
  return map;
}

DriveMap DriveMap::from_environment() {
  const char* spec = std::getenv("TARNIX_DRIVES");
  return spec != nullptr ? parse(spec) : DriveMap{};
}

void DriveMap::set(DriveMapping mapping) {
  remove(mapping.letter);
  drives_.push_back(std::move(mapping));
  std::sort(drives_.begin(), drives_.end(),
            [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
}

void DriveMap::remove(char letter) {
  std::erase_if(drives_, [letter](const DriveMapping& m) { return m.letter == letter; });
}

const DriveMapping* DriveMap::find(char letter) const {
  const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& mapping : drives_)
    if (mapping.letter == upper) return &mapping;
  return nullptr;
}

}  // namespace tarnix::host
