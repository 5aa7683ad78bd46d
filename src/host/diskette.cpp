/*
 * Treats an image file or block device as the diskette in a drive. The path is the only state
 * kept: each operation opens it anew through open_image, so a changed or removed image is noticed
 * at the next call. load() hands the whole contents to Fat12Image and save() writes them back from
 * offset 0; both report failure by throwing, while ready() returns a status number.
 */
#include "host/diskette.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "host/dos.h"
#include "host/dos_error_numbers.h"
#include "host/unique_fd.h"

namespace tarnix::host {
namespace {

constexpr int sector_not_found = 4;  // the diskette service's status for an unreadable sector

// Only a regular file or a block device can hold a diskette: a FIFO would block the open and a
// character device is no medium. Anything else fails as a missing medium would not (ENXIO).
UniqueFd open_image(const std::string& path, int flags) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) {
    errno = ENXIO;
    return UniqueFd(-1);
  }
  return UniqueFd(::open(path.c_str(), flags | O_CLOEXEC, 0644));
}

// Seeking to the end also gives the size of a block device, for which stat reports 0.
std::optional<std::uint64_t> image_size(int fd) {
  const auto end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) return std::nullopt;
  return static_cast<std::uint64_t>(end);
}

}  // namespace

// The base class gets the number translated by host_error_number, while `code` keeps the DOS code
// that dos_message() needs.
DisketteError::DisketteError(char drive_, int code_, std::string shown_path)
    : RuntimeError(ErrorKind::Open, "open error", "", std::move(shown_path),
                   host_error_number(code_)),
      drive(drive_),
      code(code_) {}

std::string DisketteError::dos_message() const {
  return diskette_failure(code, drive, false);
}

std::string diskette_failure(int code, char drive, bool writing) {
  return std::string(code == dos_error::not_ready ? "Not ready" : "General failure") +
         (writing ? " writing drive " : " reading drive ") + drive;
}

bool Diskette::present() const {
  struct stat info {};
  return ::stat(path_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool Diskette::read_only() const {
  struct stat info {};
  // A missing image is not write-protected, so save() goes on to its open and reports a write
  // fault instead.
  if (::stat(path_.c_str(), &info) != 0) return false;
  if ((info.st_mode & S_IWUSR) == 0) return true;
  return ::access(path_.c_str(), W_OK) != 0;
}

int Diskette::ready() const {
  if (!present()) return diskette_status::not_ready;
  const auto reader = open_image(path_, O_RDONLY);
  if (!reader) return diskette_status::not_ready;
  std::array<std::uint8_t, 512> sector{};
  // The read must succeed before the write below: the buffer starts as zeros, and writing those
  // would wipe the first sector.
  if (!read_fully(reader.get(), sector.data(), sector.size(), 0)) return sector_not_found;
  if (read_only()) return diskette_status::write_protected;
  const auto writer = open_image(path_, O_WRONLY);
  if (!writer) return diskette_status::write_protected;
  if (!write_fully(writer.get(), sector.data(), sector.size(), 0))
    return diskette_status::write_protected;
  return diskette_status::ready;
}

Fat12Image Diskette::load() const {
  const auto fd = open_image(path_, O_RDONLY);
  // The diskette volume compares this text: exactly "not ready" becomes dos_error::not_ready, any
  // other wording a general failure.
  if (!fd) throw Fat12Error(errno == ENOENT ? "not ready" : "cannot read the diskette");
  const auto size = image_size(fd.get());
  // Checked before the buffer is allocated, so a path naming a large disk is not read into memory;
  // the largest format has 1474560 bytes.
  if (!size || *size > 4 * 1024 * 1024) throw Fat12Error("not a diskette image");
  std::vector<std::uint8_t> bytes(*size);
  if (!read_fully(fd.get(), bytes.data(), bytes.size(), 0)) throw Fat12Error("read error");
  return Fat12Image(std::move(bytes));
}

void Diskette::save(const Fat12Image& image) const {
  // Fat12Denied lets the volume answer write_protect, where the plain Fat12Error below becomes
  // general_failure.
  if (read_only()) throw Fat12Denied("Write protect error");
  const auto fd = open_image(path_, O_WRONLY);
  const auto& bytes = image.bytes();
  if (!fd || !write_fully(fd.get(), bytes.data(), bytes.size(), 0))
    throw Fat12Error("Write fault error");
}

void Diskette::format(DisketteFormat format, std::string_view label) const {
  if (holds_other_file()) throw Fat12Error("not a diskette image");
  if (present() && read_only()) throw Fat12Denied("Write protect error");
  const auto bytes = Fat12Image::format(format, label, static_cast<std::uint32_t>(::time(nullptr)));
  // Must be asked before the open, which creates the file; it decides whether a failed write may
  // delete it.
  const bool existed = present();
  const auto fd = open_image(path_, O_WRONLY | O_CREAT);
  if (!fd && errno == ENOENT) throw Fat12Error("not ready");  // the image's folder is missing
  if (!fd || !write_fully(fd.get(), bytes.data(), bytes.size(), 0)) {
    // A new image that could not be written whole (a full disk) would pass for a diskette.
    if (fd && !existed) ::unlink(path_.c_str());
    throw Fat12Error("Write fault error");
  }
  struct stat info {};
  // Cuts off what a larger image leaves behind: 1440K formatted as 360K would keep 1474560 bytes
  // and still count as 1440K by its size. A block device has a fixed size and is left alone.
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode))
    (void)::ftruncate(fd.get(), static_cast<off_t>(bytes.size()));
}

bool Diskette::holds_other_file() const {
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) return true;
  const auto fd = open_image(path_, O_RDONLY);
  const auto size = fd ? image_size(fd.get()) : std::nullopt;
  // A file of 1000 bytes is something else; one of 0 or 368640 bytes may be formatted.
  return size && *size != 0 && !format_of_size(*size);
}

// Judged by size alone; the contents are not looked at.
std::optional<DisketteFormat> Diskette::current_format() const {
  const auto fd = open_image(path_, O_RDONLY);
  if (!fd) return std::nullopt;
  const auto size = image_size(fd.get());
  return size ? format_of_size(*size) : std::nullopt;
}

}  // namespace tarnix::host
