#include "cli/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/session.h"

namespace tarnix::cli {
namespace {

constexpr std::size_t flush_size = 1 << 16;

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

Output::Output(const std::string& path) {
  buffer_.reserve(flush_size * 2);
  if (path.empty() || path == "-") {
    file_ = stdout;
    return;
  }
  path_ = path;
  temporary_ = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary_.data());
  if (fd >= 0) file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int error = errno;
    if (fd >= 0) ::close(fd), ::unlink(temporary_.c_str());
    throw CommandFailed{"cannot write " + path + ": " + std::strerror(error)};
  }
  ::fchmod(fd, 0644 & ~current_umask());
}

Output::~Output() {
  if (path_.empty() || !file_) return;
  std::fclose(file_);
  ::unlink(temporary_.c_str());
}

void Output::write(std::string_view text) {
  buffer_.append(text);
  flush_if_full();
}

void Output::flush_if_full() {
  if (buffer_.size() < flush_size) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
}

void Output::finish() {
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
  const bool failed = std::fflush(file_) != 0 || std::ferror(file_);
  if (path_.empty()) {
    if (failed) throw CommandFailed{"the output could not be written"};
    return;
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    throw CommandFailed{"cannot write " + path_ + ": " + std::strerror(error)};
  }
}

}  // namespace tarnix::cli
