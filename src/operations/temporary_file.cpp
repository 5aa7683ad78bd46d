/*
 * Puts bytes into a newly made file and ties that file's life to one TemporaryFile. The object
 * owns the path, a move empties the source's path, and an empty path means there is nothing to
 * unlink.
 */
#include "operations/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "host/process_environment.h"
#include "program/program_run.h"

namespace tarnix::operations {
namespace {

// write() may take only part of the bytes, so the loop goes on with the rest, and an interrupted
// call is repeated.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

std::string temporary_folder(const startup::ProgramRun& run) {
  return run.environment.temporary_folder().string();
}

std::optional<TemporaryFile> TemporaryFile::holding(const startup::ProgramRun& run,
                                                    std::string_view bytes) {
  std::string path = temporary_folder(run) + "/tarnix-text-XXXXXX";
  const int fd = ::mkstemp(path.data());  // mode 600
  if (fd < 0) return std::nullopt;
  // Owns the path before anything is written, so a failed write or close removes the file on
  // return.
  TemporaryFile file(std::move(path));
  const bool written = write_all(fd, bytes);
  if (::close(fd) != 0 || !written) return std::nullopt;
  return file;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace tarnix::operations
