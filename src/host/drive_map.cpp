/*
 * Turns a string of LETTER=PATH pairs into a list of drives, one entry per letter, sorted by
 * letter. The string is cut at semicolons, and each piece is parsed into a mapping, a problem text
 * or both, then compared with the drives already held before it replaces its letter's entry.
 * Parsing looks at the file system, so the same string can give another kind of drive once a
 * folder or image exists. A problem never stops the parse; it is collected beside the drives.
 */
#include "host/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/text.h"

namespace tarnix::host {
namespace {

constexpr int kMostNumberWidth = 999;

// An entry of the variable may be set off by any white space, line ends included.
std::string_view trim(std::string_view entry) {
  return text::strip(entry, text::white_space);
}

// The position of a "%d" / "%02d" number in a path, its length and its width digits.
struct NumberField {
  std::size_t at = 0, length = 0;
  std::string_view width;
};

// Only the first '%' is tried: if digits and a 'd' do not follow it, there is no field, even if a
// later '%' would fit. "LIB%02d.IMG" gives at 3, length 4 and width "02". The width is a view into
// `path` and must not outlive it.
std::optional<NumberField> number_field(std::string_view path) {
  const auto percent = path.find('%');
  if (percent == path.npos) return std::nullopt;
  auto end = percent + 1;
  while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
  if (end >= path.size() || path[end] != 'd') return std::nullopt;
  return NumberField{percent, end + 1 - percent, path.substr(percent + 1, end - percent - 1)};
}

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A dot counts only in the last component: "/srv/new.img" names a file, "/srv.old/books" does not.
bool names_a_file(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto last = slash == path.npos ? path : path.substr(slash + 1);
  return last.find('.') != last.npos;
}

// A bare file name has an empty parent; "." stands for it, so that the folder check looks at the
// current directory.
std::string folder_of(std::string_view path) {
  const auto parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// One pair, or why it cannot be used.
struct ParsedPair {
  // Empty when the pair is skipped. A mapping can also come with a problem; it is then both mapped
  // and reported.
  std::optional<DriveMapping> mapping;
  std::string problem;  // "" or the reason
};

ParsedPair refused(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

ParsedPair parse_pair(std::string_view pair) {
  if (pair.size() < 2 || pair[1] != '=') return refused("not LETTER=PATH");
  if (std::isalpha(static_cast<unsigned char>(pair[0])) == 0)
    return refused(std::string(1, pair[0]) + " is not a drive letter");
  DriveMapping mapping;
  mapping.letter = text::upper(pair[0]);
  std::string_view path = trim(pair.substr(2));
  bool format_given = false;
  // The comma belongs to the path unless parse_format accepts what follows it, so a folder or
  // image name may contain commas.
  if (const auto comma = path.rfind(','); comma != path.npos) {
    if (const auto format = parse_format(path.substr(comma + 1))) {
      mapping.format = *format;
      format_given = true;
      path = path.substr(0, comma);
    }
  }
  if (path.empty()) return refused("no path");
  const auto number = number_field(path);
  if (number && number->width.size() > 3)
    return refused("the number in an image name takes at most three digits of width");
  mapping.path = std::string(path);
  mapping.numbered = number.has_value();
  // The pattern of a numbered set is not itself an image, so image 1 stands for the whole set in
  // the checks below.
  const auto probe = mapping.numbered ? numbered_image_path(path, 1) : mapping.path;
  // An existing directory is a folder drive whatever else was given. A path that does not exist is
  // taken for a folder only without number, format or dot in its last name: a missing "/srv/books"
  // is a folder drive with a problem, "/srv/books,360" a diskette drive.
  const bool folder = is_directory(probe) ||
                      (!exists(probe) && !mapping.numbered && !format_given && !names_a_file(path));
  mapping.kind = folder ? DriveKind::Folder : DriveKind::Diskette;
  ParsedPair parsed{mapping, {}};
  if (folder && !is_directory(probe)) parsed.problem = "no such folder";
  if (!folder && !is_directory(folder_of(probe))) parsed.problem = "no such folder for the image";
  // A format written in the pair wins over the size of the image. Without one, a size that matches
  // no known format gives HD1440, and a missing image keeps the default of DriveMapping.
  if (!folder && !format_given) {
    // An existing image tells the drive's format by its size.
    struct stat info {};
    if (::stat(probe.c_str(), &info) == 0)
      parsed.mapping->format =
          format_of_size(static_cast<std::uint64_t>(info.st_size)).value_or(DisketteFormat::HD1440);
  }
  return parsed;
}

// equivalent() sees through links but needs existing files. For images not made yet, the
// normalised absolute paths are compared, so "a.img" and "./a.img" still count as one.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  return std::filesystem::absolute(a, error).lexically_normal() ==
         std::filesystem::absolute(b, error).lexically_normal();
}

}  // namespace

std::string numbered_image_path(std::string_view pattern, int number) {
  const auto field = number_field(pattern);
  if (!field) return std::string(pattern);
  const auto spec = field->width;
  // At most four characters reach atoi, so the value cannot overflow an int before it is capped.
  // No width gives 0, which means no padding.
  const auto width = std::min(spec.empty() ? 0 : std::atoi(std::string(spec.substr(0, 4)).c_str()),
                              kMostNumberWidth);
  const char pad = !spec.empty() && spec.front() == '0' ? '0' : ' ';
  std::string digits = std::to_string(number);
  // The test also keeps the unsigned subtraction below from wrapping. Number 7 becomes "007" with
  // "%03d" and two blanks and a 7 with "%3d"; 123 with "%02d" stays 123, as digits are not cut.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), pad);
  std::string out(pattern.substr(0, field->at));
  out += digits;
  out += pattern.substr(field->at + field->length);
  return out;
}

DriveMap::DriveMap() {
  set(DriveMapping{'C', DriveKind::Folder, "/", false});
}

DriveMap DriveMap::parse(std::string_view spec) {
  DriveMap map;
  while (!spec.empty()) {
    const auto end = spec.find(';');
    const auto pair = trim(spec.substr(0, end));
    // Empty pieces, as in "A=/x;;B=/y" or after a closing semicolon, are passed over without a
    // problem.
    if (!pair.empty()) map.add_pair(pair);
    if (end == spec.npos) break;
    spec.remove_prefix(end + 1);
  }
  return map;
}

void DriveMap::add_pair(std::string_view pair) {
  auto parsed = parse_pair(pair);
  if (parsed.mapping && parsed.mapping->kind == DriveKind::Diskette) {
    for (const auto& other : drives_) {
      // An entry with the same letter is no clash, since set() is about to replace it. Numbered
      // sets are compared by their patterns, not by the images these expand to.
      if (other.kind != DriveKind::Diskette || other.letter == parsed.mapping->letter) continue;
      if (!same_file(other.path, parsed.mapping->path)) continue;
      parsed.problem = std::string("the same image as ") + other.letter + ":";
      break;
    }
  }
  if (!parsed.problem.empty()) problems_.push_back(std::string(pair) + ": " + parsed.problem);
  if (parsed.mapping) set(std::move(*parsed.mapping));
}

DriveMap DriveMap::from_environment(const ProcessEnvironment& env) {
  const auto spec = env.get("TARNIX_DRIVES");
  return spec ? parse(*spec) : DriveMap{};
}

// Removing first keeps one entry per letter, so the latest mapping wins. The letter must already
// be upper case, because find() converts only its own argument.
void DriveMap::set(DriveMapping mapping) {
  remove(mapping.letter);
  drives_.push_back(std::move(mapping));
  std::sort(drives_.begin(), drives_.end(),
            [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
}

void DriveMap::remove(char letter) {
  std::erase_if(drives_, [letter](const DriveMapping& m) { return m.letter == letter; });
}

// The pointer leads into drives_, so a later set() or remove() can make it invalid.
const DriveMapping* DriveMap::find(char letter) const {
  const char upper = text::upper(letter);
  for (const auto& mapping : drives_)
    if (mapping.letter == upper) return &mapping;
  return nullptr;
}

}  // namespace tarnix::host
