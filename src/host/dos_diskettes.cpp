// Diskette drives of the DOS view: the ready test, numbered image sets, formats, FORMAT.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "host/dos.h"
#include "host/volume.h"
#include "platform/text.h"

namespace tarnix::host {
namespace {

int folder_ready(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return diskette_status::not_ready;
  // access() alone lets root write regardless of the mode, so the owner's write bit must be set as
  // well: a folder of mode 0555 is write-protected for root too.
  const bool writable = (info.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
  return writable ? diskette_status::ready : diskette_status::write_protected;
}

}  // namespace

std::optional<Diskette> Dos::diskette(char letter) const {
  letter = text::upper(letter);
  const auto* mapping = drives_.find(letter);
  if (mapping == nullptr || mapping->kind != DriveKind::Diskette) return std::nullopt;
  if (!mapping->numbered) return Diskette(mapping->path);
  return Diskette(numbered_image_path(mapping->path, diskette_number(letter)));
}

int Dos::diskette_ready(char letter) const {
  const auto* mapping = drives_.find(letter);
  if (mapping == nullptr) return diskette_status::not_ready;
  if (mapping->kind == DriveKind::Folder) return folder_ready(mapping->path);
  return diskette(letter)->ready();
}

bool Dos::change_diskette(char letter) {
  letter = text::upper(letter);
  const auto* mapping = drives_.find(letter);
  if (mapping == nullptr || !mapping->numbered) return false;
  image_number_[letter] = diskette_number(letter) + 1;
  // The cached volume holds the old image's path and would go on reading it. The current directory
  // belonged to the old diskette too, so the drive restarts at its root.
  volumes_.erase(letter);
  cwd_.erase(letter);
  return true;
}

int Dos::diskette_number(char letter) const {
  letter = text::upper(letter);
  const auto* mapping = drives_.find(letter);
  if (mapping == nullptr || mapping->kind != DriveKind::Diskette) return 0;
  const auto found = image_number_.find(letter);
  // image_number_ has entries only for drives that were changed; the others are at image 1.
  return found == image_number_.end() ? 1 : found->second;
}

std::optional<DisketteFormat> Dos::diskette_format(char letter) const {
  letter = text::upper(letter);
  const auto* mapping = drives_.find(letter);
  if (mapping == nullptr || mapping->kind != DriveKind::Diskette) return std::nullopt;
  const auto found = formats_.find(letter);
  // A format set with set_diskette_format() takes precedence over the drive map's.
  return found == formats_.end() ? mapping->format : found->second;
}

void Dos::set_diskette_format(char letter, DisketteFormat format) {
  formats_[text::upper(letter)] = format;
}

DosStatus Dos::format_diskette(char letter, std::optional<DisketteFormat> format,
                               std::string_view label) {
  letter = text::upper(letter);
  const auto kind = drive_kind(letter);
  if (kind == DriveKind::Missing) return dos_error::invalid_drive;
  if (kind == DriveKind::Folder) return dos_error::access_denied;
  try {
    // Both dereferences hold because missing and folder drives have returned above. The caller's
    // format wins over the drive's own.
    diskette(letter)->format(format.value_or(*diskette_format(letter)), label);
  } catch (const Fat12Denied&) {
    // Fat12Denied is also a Fat12Error, so its handler must stay first or write protection would
    // be reported as a general failure.
    return dos_error::write_protect;
  } catch (const Fat12Error& error) {
    return std::string_view(error.what()) == "not ready" ? dos_error::not_ready
                                                         : dos_error::general_failure;
  }
  // The fresh image has none of the old directories, so the drive returns to its root. The cached
  // volume can stay, as it loads the image anew for each operation.
  cwd_.erase(letter);
  return dos_error::none;
}

}  // namespace tarnix::host
