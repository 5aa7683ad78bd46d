#include "platform/table/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/runtime_error.h"

namespace tarnix::table {

namespace {

[[noreturn]] void open_failed(const std::string& shown, const std::string& operation, int err) {
  throw RuntimeError(ErrorKind::Open, "open error", operation, shown, err);
}

// Closes the descriptor on every path out of the constructor.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

long long stamp_ns(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

}  // namespace

MappedFile::MappedFile(const std::string& host_path, const std::string& shown_path,
                       const std::string& operation) {
  Descriptor file{open(host_path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) open_failed(shown_path, operation, errno);
  struct stat st {};
  if (fstat(file.fd, &st) != 0) open_failed(shown_path, operation, errno);
  if (!S_ISREG(st.st_mode))
    open_failed(shown_path, operation, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  mtime_ns_ = stamp_ns(st);
  size_ = static_cast<std::size_t>(st.st_size);
  if (size_ == 0) return;
  void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.fd, 0);
  if (mapped == MAP_FAILED) open_failed(shown_path, operation, errno);
  data_ = static_cast<const char*>(mapped);
}

MappedFile::~MappedFile() {
  release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mtime_ns_(other.mtime_ns_) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mtime_ns_ = other.mtime_ns_;
  }
  return *this;
}

void MappedFile::release() {
  if (data_) munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

bool file_stamp(const std::string& host_path, long long& size, long long& mtime_ns) {
  struct stat st {};
  if (stat(host_path.c_str(), &st) != 0) return false;
  size = st.st_size;
  mtime_ns = stamp_ns(st);
  return true;
}

std::string read_whole_file(const std::string& host_path, const std::string& shown_path,
                            const std::string& operation, std::size_t limit) {
  Descriptor file{open(host_path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) open_failed(shown_path, operation, errno);
  struct stat st {};
  if (fstat(file.fd, &st) != 0) open_failed(shown_path, operation, errno);
  if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > limit)
    open_failed(shown_path, operation, S_ISDIR(st.st_mode) ? EISDIR : EFBIG);
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) open_failed(shown_path, operation, errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace tarnix::table
