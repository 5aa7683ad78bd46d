// The file operations of the DOS view, the same on folder and diskette drives.
#include <algorithm>
#include <cerrno>

#include "host/command_line.h"
#include "host/dos.h"
#include "host/dos_error_numbers.h"
#include "host/fat12_image.h"
#include "host/volume.h"
#include "platform/runtime_error.h"

namespace tarnix::host {
namespace {

// Rejoins what locate split, since volumes take one list of components from the root. A directory
// location has no name and gives just its directory, which is empty for the root.
Components full_path(const Location& location) {
  auto components = location.directory;
  if (!location.name.empty()) components.push_back(location.name);
  return components;
}

DirEntry dos_entry(const VolumeEntry& entry) {
  return DirEntry{to_upper_ascii(entry.name), attribute_letters(entry.attributes), entry.size,
                  entry.written};
}

// A volume label is stored as an entry too, so it has to be ruled out along with directories.
bool is_file(const VolumeEntry& entry) {
  return (entry.attributes & (fat_attr::directory | fat_attr::volume)) == 0;
}

// What a wildcard erase takes, as DEL does: plain files, not hidden or system ones.
bool is_erasable(const VolumeEntry& entry) {
  return is_file(entry) && (entry.attributes & (fat_attr::hidden | fat_attr::system)) == 0;
}

}  // namespace

bool Dos::file_exists(std::string_view name) const {
  const auto location = locate(name);
  if (!location || location->name.empty()) return false;
  const auto* drive = volume(location->drive);
  // A plain name needs one lookup; a mask needs the whole directory listed, and a directory that
  // cannot be listed counts as no match.
  if (!has_wildcards(location->name)) {
    const auto entry = drive->entry(full_path(*location));
    return entry && is_file(*entry);
  }
  const auto entries = drive->list(location->directory);
  return entries && std::any_of(entries->begin(), entries->end(), [&](const VolumeEntry& e) {
           return is_file(e) && wildcard_match(location->name, e.name);
         });
}

bool Dos::directory_exists(std::string_view name) const {
  const auto location = locate(name);
  return location && volume(location->drive)->find_directory(full_path(*location)).has_value();
}

void Dos::erase(std::string_view name) {
  const auto location = locate(name);
  if (!location || location->name.empty()) return;
  auto* drive = volume(location->drive);
  // A plain name goes straight to remove, without the hidden and system test that is_erasable
  // applies to wildcard matches.
  if (!has_wildcards(location->name)) {
    (void)drive->remove(full_path(*location));
    return;
  }
  const auto entries = drive->list(location->directory);
  if (!entries) return;
  // Results of remove are dropped, so one file that cannot be removed does not stop the remaining
  // matches.
  for (const auto& entry : *entries) {
    if (!is_erasable(entry) || !wildcard_match(location->name, entry.name)) continue;
    auto path = location->directory;
    path.push_back(entry.name);
    (void)drive->remove(path);
  }
}

std::optional<std::string> Dos::read_file(std::string_view name) const {
  const auto location = locate(name);
  if (!location || location->name.empty()) return std::nullopt;
  return volume(location->drive)->read(full_path(*location));
}

// An empty file and a missing one look the same here; callers that must tell them apart need
// read_file.
std::string Dos::read_text(std::string_view name) const {
  return read_file(name).value_or("");
}

DosStatus Dos::write_file(std::string_view name, std::string_view bytes, bool append) {
  const auto location = locate(name);
  if (!location) return dos_error::path_not_found;
  // A directory or a mask is refused before the volume is asked to write anything.
  if (location->name.empty() || has_wildcards(location->name)) return dos_error::access_denied;
  return volume(location->drive)->write(full_path(*location), bytes, append);
}

DosStatus Dos::create_file(std::string_view name) {
  return write_file(name, {}, false);
}

void Dos::copy_file(std::string_view from, std::string_view to) {
  // The source is read whole before the target is touched, so a missing source leaves an existing
  // target as it was.
  const auto bytes = read_file(from);
  // read_file gives no reason for a failure, so ENOENT stands for every unreadable source.
  if (!bytes)
    throw RuntimeError(ErrorKind::Open, "open error", "COPY FILE", shown_path(from), ENOENT);
  // The device test has to precede write_file, which would take the name as a path on a drive.
  if (is_printer_device(to)) {
    printer_.print(*bytes);
    return;
  }
  // The status holds a DOS number while the error carries the host's, so 39, for example, is
  // turned into ENOSPC.
  if (const auto status = write_file(to, *bytes); !status.ok())
    throw RuntimeError(ErrorKind::Open, "open error", "COPY FILE", shown_path(to),
                       host_error_number(status.code()));
}

// Only the old name is resolved against the current directories; new_name is handed to the volume
// as a bare file name, not as a path.
DosStatus Dos::rename(std::string_view from, std::string_view new_name) {
  const auto location = locate(from);
  if (!location || location->name.empty()) return dos_error::file_not_found;
  if (!is_plain_dos_file_name(new_name)) return dos_error::access_denied;
  return volume(location->drive)->rename(full_path(*location), new_name);
}

DosStatus Dos::set_time(std::string_view name, const DosTime& when) {
  const auto location = locate(name);
  if (!location || location->name.empty()) return dos_error::file_not_found;
  return volume(location->drive)->set_time(full_path(*location), when);
}

// The form of the mask decides: "C:\ED" looks up the single entry ED, while "C:\ED\" and
// "C:\ED\*.*" list what is inside it. An unknown drive, a missing entry and an unlistable
// directory all give an empty result.
std::vector<DirEntry> Dos::directory(std::string_view mask) const {
  const auto location = locate(mask);
  if (!location) return {};
  const auto* drive = volume(location->drive);
  std::vector<DirEntry> out;
  if (!location->name.empty() && !has_wildcards(location->name)) {
    if (const auto entry = drive->entry(full_path(*location))) out.push_back(dos_entry(*entry));
    return out;
  }
  const auto entries = drive->list(location->directory);
  if (!entries) return out;
  for (const auto& entry : *entries) {
    // The volume label is skipped even when the mask would match its name.
    if ((entry.attributes & fat_attr::volume) != 0) continue;
    if (location->name.empty() || wildcard_match(location->name, entry.name))
      out.push_back(dos_entry(entry));
  }
  return out;
}

// Letter 0 means the current drive. volume gives nullptr for an unmapped letter, which becomes 0
// here and in volume_serial, and nullopt in volume_label.
std::uint64_t Dos::free_space(char letter) const {
  const auto* drive = volume(letter == 0 ? current_ : letter);
  return drive == nullptr ? 0 : drive->free_space();
}

std::optional<std::string> Dos::volume_label(char letter) const {
  const auto* drive = volume(letter == 0 ? current_ : letter);
  return drive == nullptr ? std::nullopt : drive->label();
}

std::uint32_t Dos::volume_serial(char letter) const {
  const auto* drive = volume(letter == 0 ? current_ : letter);
  return drive == nullptr ? 0 : drive->serial();
}

}  // namespace tarnix::host
