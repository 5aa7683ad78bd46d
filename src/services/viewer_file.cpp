/*
 * Finds line starts in a text file by scanning bytes forwards or backwards from an offset, without
 * building an index of lines. The scans go through byte_at, which keeps one 4096-byte block in
 * memory and reads another when the offset leaves it. The object owns the file descriptor and
 * passes it on when moved.
 */
#include "services/viewer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tarnix::services {

std::optional<ViewerFile> ViewerFile::open(const std::string& host_path) {
  // O_NONBLOCK: a FIFO must not hold the open; it is refused below like any non-regular file.
  int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // Checks the descriptor rather than the path, so the file examined is the one opened. The size
  // taken here stays the end of the file for later scans.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return ViewerFile(fd, info.st_size);
}

ViewerFile::ViewerFile(ViewerFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      block_start_(other.block_start_),
      block_(std::move(other.block_)) {}

ViewerFile& ViewerFile::operator=(ViewerFile&& other) noexcept {
  // Without this test a self-assignment would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    block_start_ = other.block_start_;
    block_ = std::move(other.block_);
  }
  return *this;
}

ViewerFile::~ViewerFile() {
  if (fd_ >= 0) ::close(fd_);
}

int ViewerFile::byte_at(std::int64_t offset) {
  if (offset < 0 || offset >= size_) return -1;
  // Rounds down to a block start: offset 5000 gives block 4096 and index 904. The initial
  // block_start_ of -1 equals no block start, so the first call reads. A failed read leaves the
  // block empty and gives -1.
  std::int64_t wanted = offset - offset % kBlock;
  if (wanted != block_start_) {
    block_.resize(static_cast<std::size_t>(kBlock));
    ssize_t got = ::pread(fd_, block_.data(), block_.size(), wanted);
    block_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    block_start_ = wanted;
  }
  std::size_t at = static_cast<std::size_t>(offset - block_start_);
  return at < block_.size() ? block_[at] : -1;
}

std::int64_t ViewerFile::next_line(std::int64_t offset) {
  std::int64_t at = offset;
  while (at < size_ && !is_ending(at)) ++at;
  if (at >= size_) return size_;
  // In "ab\r\ncd" a scan from 0 stops at 2 and returns 4. A carriage return as the last byte is
  // fine, since byte_at gives -1 past the end.
  if (byte_at(at) == '\r' && byte_at(at + 1) == '\n') return at + 2;
  return at + 1;
}

// `offset` starts a line; the line before it ends with the ending that finishes at offset - 1.
std::int64_t ViewerFile::ending_start_before(std::int64_t offset) {
  if (byte_at(offset - 1) == '\n' && byte_at(offset - 2) == '\r') return offset - 2;
  return offset - 1;
}

std::int64_t ViewerFile::previous_line(std::int64_t offset) {
  if (offset <= 0) return 0;
  // Steps over the previous line's ending first, or the scan below would stop at once. At the end
  // of a file without a final ending there is none to skip: "ab\ncd" starts at 5 and returns 3.
  std::int64_t at =
      (offset >= size_ && !is_ending(size_ - 1)) ? size_ : ending_start_before(offset);
  while (at > 0 && !is_ending(at - 1)) --at;
  return at;
}

std::int64_t ViewerFile::last_line() {
  // Treats the end of the file as the start of a following line.
  return previous_line(size_);
}

std::string ViewerFile::line_text(std::int64_t offset, int width) {
  std::string text;
  for (std::int64_t at = offset; at < size_ && static_cast<int>(text.size()) < width; ++at) {
    int b = byte_at(at);
    if (b == '\r' || b == '\n') break;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

}  // namespace tarnix::services
