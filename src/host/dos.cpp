// Drives, current directories and DOS names of the DOS view.
#include "host/dos.h"

#include <cctype>
#include <filesystem>

#include "host/volume.h"
#include "platform/text.h"

namespace tarnix::host {
namespace {

constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The host path made absolute (from `base` when relative) and free of "." and "..", without
// following links.
std::string lexical_absolute(std::string_view host_path, const std::filesystem::path& base) {
  std::filesystem::path path(host_path);
  if (path.is_relative()) path = base / path;
  // lexically_normal turns "/srv/ed/." into "/srv/ed/"; the trailing slash is then cut because
  // below appends its own to a root.
  auto normal = path.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// The components of `path` below `root`, when root holds it.
std::optional<Components> below(std::string_view root, std::string_view path) {
  // The prefix ends in a slash so that root "/srv/ed" does not claim "/srv/edition"; for root "/"
  // a second slash would match nothing.
  const std::string prefix = root == "/" ? "/" : std::string(root) + "/";
  if (path != root && path.substr(0, prefix.size()) != prefix) return std::nullopt;
  Components out;
  std::string_view rest = path == root ? std::string_view{} : path.substr(prefix.size());
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    out.push_back(dos_name_of_host(rest.substr(0, slash)));
    rest = slash == rest.npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return out;
}

}  // namespace

// If a folder drive holds the start folder, that drive becomes current with the folder as its
// directory. Failing that, C is chosen at its root, then the first mapped drive. With no drives at
// all, current_ keeps its initial 'C'.
Dos::Dos(DriveMap drives, std::vector<std::string> args, ProcessEnvironment environment)
    : drives_(std::move(drives)), args_(std::move(args)), environment_(std::move(environment)) {
  const auto dos = to_dos(environment_.start_directory().string());
  const auto parsed = parse_dos_path(dos);  // a host name DOS cannot spell leaves the root
  if (!dos.empty() && parsed) {
    current_ = dos[0];
    cwd_[current_] = parsed->components;
  } else if (drive_exists('C')) {
    current_ = 'C';
  } else if (!drives_.drives().empty()) {
    current_ = drives_.drives().front().letter;
  }
  printer_ = Printer::from_environment(environment_);
}

// Defined here because dos.h only declares Volume, and destroying the unique_ptrs in volumes_
// needs the complete type.
Dos::~Dos() = default;

// Builds a drive's Volume on first use and keeps it in volumes_, which is mutable so that const
// methods can do this too. An unmapped letter gives nullptr; callers holding a Location skip that
// test because locate has already refused missing drives.
Dos::Volume* Dos::volume(char letter) const {
  letter = text::upper(letter);
  const auto* mapping = drives_.find(letter);
  if (mapping == nullptr) return nullptr;
  auto& slot = volumes_[letter];
  if (!slot) {
    if (mapping->kind == DriveKind::Folder)
      slot = make_folder_volume(mapping->path, &own_files_);
    else
      slot = make_diskette_volume(*diskette(letter), letter);
  }
  return slot.get();
}

DriveKind Dos::drive_kind(char letter) const {
  const auto* mapping = drives_.find(letter);
  return mapping == nullptr ? DriveKind::Missing : mapping->kind;
}

int Dos::curdrive() const {
  return current_ - 'A';
}

void Dos::setdrive(int drive) {
  if (drive < 0 || drive >= 26) return;
  const char letter = letters[static_cast<std::size_t>(drive)];
  if (!drive_exists(letter)) return;
  current_ = letter;
}

std::string Dos::curdrv() const {
  return std::string{current_, ':'};
}

bool Dos::setdrv(std::string_view text) {
  const auto position = text.empty() ? std::string_view::npos : letters.find(text::upper(text[0]));
  // An empty text or a character that is not a letter becomes -1, which setdrive ignores, so the
  // current drive stays.
  setdrive(position == std::string_view::npos ? -1 : static_cast<int>(position));
  return true;
}

// Works from the text and the stored directories; a drive without an entry in cwd_ is at its root.
// With C current and {"ED"} as its directory, "TARNIX.DBF" becomes drive C, directory {"ED"}, name
// "TARNIX.DBF".
std::optional<Location> Dos::locate(std::string_view dos_path) const {
  const auto parsed = parse_dos_path(dos_path);
  if (!parsed) return std::nullopt;
  const char drive = parsed->drive != 0 ? parsed->drive : current_;
  if (!drive_exists(drive)) return std::nullopt;
  const auto base = cwd_.contains(drive) ? cwd_.at(drive) : Components{};
  auto components = normalise(base, *parsed);
  if (!components) return std::nullopt;
  Location location{drive, std::move(*components), ""};
  // A text ending in a separator, "." or "..", or with nothing after the drive such as "A:", means
  // a directory, so name stays empty and callers that need a file can refuse it.
  const bool names_directory = parsed->trailing_separator || parsed->components.empty() ||
                               parsed->components.back() == "." ||
                               parsed->components.back() == "..";
  if (!names_directory && !location.directory.empty()) {
    location.name = location.directory.back();
    location.directory.pop_back();
  }
  return location;
}

// Moves only the drive named in the path: cd("A:\GAMES") with C current leaves C current. On
// failure cwd_ is unchanged.
DosStatus Dos::cd(std::string_view path) {
  if (path.empty()) return dos_error::path_not_found;
  const auto location = locate(path);
  if (!location) return dos_error::path_not_found;
  auto components = location->directory;
  if (!location->name.empty()) components.push_back(location->name);
  const auto spelled = volume(location->drive)->find_directory(components);
  if (!spelled) return dos_error::path_not_found;
  cwd_[location->drive] = *spelled;
  return dos_error::none;
}

DosStatus Dos::md(std::string_view path) {
  const auto location = locate(path);
  if (!location) return dos_error::path_not_found;
  if (location->name.empty()) return dos_error::access_denied;
  auto components = location->directory;
  components.push_back(location->name);
  return volume(location->drive)->make_directory(components);
}

DosStatus Dos::rd(std::string_view path) {
  const auto location = locate(path);
  if (!location) return dos_error::path_not_found;
  if (location->name.empty()) return dos_error::access_denied;
  auto components = location->directory;
  components.push_back(location->name);
  auto* drive = volume(location->drive);
  const auto spelled = drive->find_directory(components);
  if (!spelled) return dos_error::path_not_found;
  const auto& current = cwd_.contains(location->drive) ? cwd_.at(location->drive) : Components{};
  // The size test also keeps std::equal from reading past the end of current. With current
  // {"ED","DATA"}, removing {"ED"} matches its first component and is refused, while
  // {"ED","DATA","OLD"} is longer than current and passes.
  if (current.size() >= spelled->size() &&
      std::equal(spelled->begin(), spelled->end(), current.begin(), equals_ignore_case))
    return dos_error::access_denied;  // the drive's current directory, or one above it
  return drive->remove_directory(components);
}

std::string Dos::curdir(char drive) const {
  const char letter = drive == 0 ? current_ : text::upper(drive);
  return cwd_.contains(letter) ? join_components(cwd_.at(letter)) : std::string{};
}

std::string Dos::getargv(int n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= args_.size()) return {};
  return args_[static_cast<std::size_t>(n)];
}

void Dos::set_program_path(std::string_view host_dir, std::string_view file_name) {
  auto dir = to_dos(host_dir);
  // A drive root such as "C:\" already ends in a backslash. A folder that no drive holds gives "",
  // and argument 0 is then the bare file name.
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  if (args_.empty()) args_.emplace_back();
  args_[0] = dir + std::string(file_name);
}

std::string Dos::current_host_directory() const {
  if (drive_kind(current_) == DriveKind::Folder) {
    const auto path =
        volume(current_)->host_path(cwd_.contains(current_) ? cwd_.at(current_) : Components{});
    if (path) return *path;
  }
  return environment_.start_directory().string();
}

std::optional<std::string> Dos::to_host(std::string_view dos_path) const {
  const auto location = locate(dos_path);
  if (!location || drive_kind(location->drive) != DriveKind::Folder) return std::nullopt;
  auto components = location->directory;
  if (!location->name.empty()) components.push_back(location->name);
  return volume(location->drive)->host_path(components);
}

// Keeps the longest root that holds the path: with C on "/" and D on "/srv/ed", "/srv/ed/x"
// becomes a path on D. Of two drives with equal roots, the first in the list wins.
std::string Dos::to_dos(std::string_view host_path) const {
  const auto path = std::filesystem::path(host_path).is_relative()
                        ? lexical_absolute(host_path, current_host_directory())
                        : lexical_absolute(host_path, environment_.start_directory());
  const DriveMapping* best = nullptr;
  std::optional<Components> best_rest;
  for (const auto& mapping : drives_.drives()) {
    if (mapping.kind != DriveKind::Folder) continue;
    const auto root = lexical_absolute(mapping.path, environment_.start_directory());
    auto rest = below(root, path);
    if (rest &&
        (best == nullptr ||
         lexical_absolute(best->path, environment_.start_directory()).size() < root.size())) {
      best = &mapping;
      best_rest = std::move(rest);
    }
  }
  return best == nullptr ? std::string{} : format_dos_path(best->letter, *best_rest);
}

std::string Dos::shown_path(std::string_view dos_path) const {
  const auto location = locate(dos_path);
  if (!location) return std::string(dos_path);
  auto components = location->directory;
  if (!location->name.empty()) components.push_back(location->name);
  // Existing parts show as they are stored: the host's spelling, or a diskette's upper case.
  if (drive_kind(location->drive) == DriveKind::Diskette) {
    for (auto& component : components) component = to_upper_ascii(component);
  } else if (const auto host = volume(location->drive)->host_path(components)) {
    const auto* mapping = drives_.find(location->drive);
    // Cutting the host path back to the part below the drive's root also turns its components into
    // DOS names; if the root does not hold it, the typed components stay.
    if (const auto rest = below(lexical_absolute(mapping->path, environment_.start_directory()),
                                lexical_absolute(*host, environment_.start_directory())))
      components = *rest;
  }
  return format_dos_path(location->drive, components);
}

ResolvedName Dos::resolve_file(std::string_view name, std::string_view default_ext) const {
  std::string full(name);
  // Only the last component decides, so the dot in "ED.1\TARNIX" does not count and ".DBF" is
  // still added. The extension has to bring its own dot.
  const auto last = full.find_last_of("\\/:");
  const auto base = last == std::string::npos ? full : full.substr(last + 1);
  if (base.find('.') == std::string::npos) full += default_ext;
  const auto host = to_host(full);
  // On a diskette drive there is no host path, so host_path then carries the DOS text itself.
  return ResolvedName{host.value_or(full), shown_path(full)};
}

table::FileResolver Dos::resolver() const {
  // Each lookup uses the current drive and directories of that moment, not those in force when the
  // resolver was made.
  return [this](std::string_view name, std::string_view ext) {
    const auto resolved = resolve_file(name, ext);
    return table::ResolvedFile{resolved.host_path, resolved.shown_path};
  };
}

}  // namespace tarnix::host
