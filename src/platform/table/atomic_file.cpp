#include "platform/table/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/runtime_error.h"

namespace tarnix::table {

namespace {
constexpr std::size_t buffer_limit = 1 << 20;
constexpr std::string_view temporary_mark = ".tmp-";

bool temporary_name(std::string_view name) {
  const std::size_t mark = name.rfind(temporary_mark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view tail = name.substr(mark + temporary_mark.size());
  if (tail.size() != 6) return false;
  for (const char c : tail)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// True when nobody holds the file's lock: its writer has ended without removing it.
bool abandoned(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool unlocked = regular && flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return unlocked;
}
}  // namespace

void remove_abandoned_temporaries(const std::string& directory) {
  try {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
      const std::filesystem::path& path = entry.path();
      if (temporary_name(path.filename().string()) && abandoned(path)) ::unlink(path.c_str());
    }
  } catch (const std::filesystem::filesystem_error&) {
    // A directory that can't be read has nothing of ours to remove.
  }
}

AtomicFile::AtomicFile(std::string host_path, std::string shown_path, std::string operation)
    : host_path_(std::move(host_path)),
      shown_path_(std::move(shown_path)),
      operation_(std::move(operation)) {
  std::string pattern = host_path_ + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) fail(errno);
  temp_path_ = name.data();
  flock(fd_, LOCK_EX | LOCK_NB);  // tells remove_abandoned_temporaries that the writer lives
  // The file keeps the mode of the one it replaces; a new one is readable by all.
  struct stat existing {};
  const bool replaces = stat(host_path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  fchmod(fd_, replaces ? existing.st_mode & 07777 : 0644);
  buffer_.reserve(buffer_limit);
}

AtomicFile::~AtomicFile() {
  if (replaced_fd_ >= 0) close(replaced_fd_);
  if (fd_ >= 0) close(fd_);
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
}

void AtomicFile::reserve(std::uint64_t size) {
  if (size == 0) return;
  const int error = posix_fallocate(fd_, 0, static_cast<off_t>(size));
  if (error != 0) fail(error);
}

void AtomicFile::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > buffer_limit) flush();
  if (bytes.size() >= buffer_limit) return write_all(bytes);
  buffer_.append(bytes);
}

void AtomicFile::flush() {
  write_all(buffer_);
  buffer_.clear();
}

// In pieces of 64 KB: one large write makes the system gather large blocks of memory for the
// file's cache, which on a machine that hands free memory back to its host costs ten times as
// much per byte as the small pages that smaller writes take.
void AtomicFile::write_all(std::string_view rest) {
  constexpr std::size_t piece = 64 * 1024;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), std::min(rest.size(), piece));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail(written < 0 ? errno : ENOSPC);
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

void AtomicFile::commit() {
  flush();
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fail(errno);
  if (keep_replaced_ && replaced_fd_ < 0)
    replaced_fd_ = ::open(host_path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (std::rename(temp_path_.c_str(), host_path_.c_str()) != 0) fail(errno);
  temp_path_.clear();
}

void AtomicFile::fail(int error_number) {
  throw RuntimeError(ErrorKind::Open, "open error", operation_, shown_path_, error_number);
}

void write_file_atomically(const std::string& host_path, std::string_view bytes,
                           const std::string& shown_path, const std::string& operation) {
  AtomicFile file(host_path, shown_path, operation);
  file.write(bytes);
  file.commit();
}

}  // namespace tarnix::table
