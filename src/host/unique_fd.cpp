/*
 * Positional transfers that loop over pread and pwrite until the full size has moved, leaving the
 * descriptor's own file position alone.
 */
#include "host/unique_fd.h"

#include <cerrno>

namespace tarnix::host {

bool read_fully(int fd, void* data, std::size_t size, off_t offset) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const auto got = ::pread(fd, at, size, offset);
    if (got < 0 && errno == EINTR) continue;
    // End of file returns 0 and fails too: asking 4 bytes of a 3-byte file answers false.
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

bool write_fully(int fd, const void* data, std::size_t size, off_t offset) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const auto put = ::pwrite(fd, at, size, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += put;
    size -= static_cast<std::size_t>(put);
    offset += put;
  }
  return true;
}

}  // namespace tarnix::host
