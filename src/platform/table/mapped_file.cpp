#include "platform/table/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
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

// The mappings the bus-error handler may mend. A signal handler can reach no object, so this
// table is the one piece of process-wide state of the mapped files; slots are claimed and
// given back with atomic operations only.
struct Region {
  // A non-zero length means the slot is taken; a non-zero start means the handler may use it.
  // Between the two steps of claiming or giving back, the handler skips the slot because start is
  // 0.
  std::atomic<std::uintptr_t> start{0};
  std::atomic<std::size_t> length{0};  // rounded up to whole pages
  std::atomic<bool> faulted{false};
};
constexpr int region_count = 512;
Region regions[region_count];
std::size_t page_size = 4096;
struct sigaction previous_handler {};

// A fault inside a mapping of ours: the rest of that mapping becomes zero pages (mapped over
// it at the same address), it is marked, and the read that faulted goes on and reads zeros.
// Any other fault goes to the handler that was there before.
void on_bus_error(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Region& region : regions) {
    const std::uintptr_t start = region.start.load(std::memory_order_acquire);
    const std::size_t length = region.length.load(std::memory_order_acquire);
    if (start == 0 || address < start || address >= start + length) continue;
    // Rounds down to the page that faulted, which needs a page size that is a power of two. With
    // 4096-byte pages, a fault 5000 bytes into a mapping gives the page at 4096, and the bytes
    // before it keep their file contents.
    const std::uintptr_t page = address & ~(static_cast<std::uintptr_t>(page_size) - 1);
    // MAP_FIXED replaces the pages in place, so pointers into the mapping stay valid and the
    // interrupted read can simply be run again.
    void* zeros = mmap(reinterpret_cast<void*>(page), start + length - page, PROT_READ,
                       MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (zeros == MAP_FAILED) break;
    region.faulted.store(true, std::memory_order_release);
    return;
  }
  // SA_SIGINFO tells which of the two handler forms was installed, and the two take different
  // arguments.
  if ((previous_handler.sa_flags & SA_SIGINFO) != 0 && previous_handler.sa_sigaction != nullptr) {
    previous_handler.sa_sigaction(signal, info, context);
    return;
  }
  if (previous_handler.sa_handler != SIG_IGN && previous_handler.sa_handler != SIG_DFL &&
      previous_handler.sa_handler != nullptr) {
    previous_handler.sa_handler(signal);
    return;
  }
  std::signal(SIGBUS, SIG_DFL);  // the fault happens again, with the default action
}

void install_bus_error_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Set before the handler is installed, because the handler computes with it.
    page_size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previous_handler);
  });
}

int claim_region(const void* data, std::size_t size) {
  install_bus_error_handler();
  // Whole pages, since a fault can be mended just by the page: 5000 bytes count as 8192 when pages
  // have 4096.
  const std::size_t length = (size + page_size - 1) / page_size * page_size;
  for (int i = 0; i < region_count; ++i) {
    // Reset on each round, because a failed exchange overwrites it with the length found there.
    std::size_t free_slot = 0;
    if (!regions[i].length.compare_exchange_strong(free_slot, length)) continue;
    regions[i].faulted.store(false, std::memory_order_relaxed);
    // Stored last, with release order: once the handler sees this start, the length is in place
    // and the mark of the slot's former user is gone.
    regions[i].start.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
    return i;
  }
  return -1;  // every slot taken: this mapping goes unguarded
}

void give_back_region(int region) {
  if (region < 0) return;
  // The start goes first. Zeroing the length frees the slot for another thread, whose new start
  // would be wiped if this store came after it.
  regions[region].start.store(0, std::memory_order_release);
  regions[region].length.store(0, std::memory_order_release);
}

long long stamp_ns(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

}  // namespace

// One mapping of a file, shared by the MappedFiles of the process that opened it.
struct MappedFile::Mapping {
  const char* data = nullptr;
  std::size_t size = 0;
  int region = -1;
  Mapping(const char* d, std::size_t s) : data(d), size(s), region(claim_region(d, s)) {}
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping() {
    give_back_region(region);
    munmap(const_cast<char*>(data), size);
  }
};

namespace {

// The mappings open in the process, by file. Entries are weak: a mapping lives as long as a
// reader holds it, and its entry is cleared the next time a file is mapped.
struct FileKey {
  dev_t device;
  ino_t inode;
  off_t size;
  long long mtime_ns;
  auto operator<=>(const FileKey&) const = default;
};

template <typename Mapping>
class SharedMappings {
 public:
  // The mapping of the open file `fd`, made by `map()` when there is none yet.
  template <typename Map>
  std::shared_ptr<const Mapping> find_or_make(const FileKey& key, Map&& map) {
    const std::scoped_lock guard(lock_);
    std::erase_if(open_, [](const auto& entry) { return entry.second.expired(); });
    if (auto held = open_[key].lock()) return held;
    std::shared_ptr<const Mapping> made = map();
    open_[key] = made;
    return made;
  }

 private:
  std::mutex lock_;
  std::map<FileKey, std::weak_ptr<const Mapping>> open_;
};

template <typename Mapping>
SharedMappings<Mapping>& shared_mappings() {
  static SharedMappings<Mapping> mappings;
  return mappings;
}

}  // namespace

MappedFile::MappedFile(const std::string& host_path, const std::string& shown_path,
                       const std::string& operation)
    : shown_path_(shown_path), operation_(operation) {
  // O_NONBLOCK: a FIFO in the file's place must not hold the open; it is refused below.
  Descriptor file{open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) open_failed(shown_path, operation, errno);
  struct stat st {};
  if (fstat(file.fd, &st) != 0) open_failed(shown_path, operation, errno);
  if (!S_ISREG(st.st_mode))
    open_failed(shown_path, operation, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  mtime_ns_ = stamp_ns(st);
  size_ = static_cast<std::size_t>(st.st_size);
  if (size_ == 0) return;
  const FileKey key{st.st_dev, st.st_ino, st.st_size, mtime_ns_};
  mapping_ = shared_mappings<Mapping>().find_or_make(key, [&] {
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapped == MAP_FAILED) open_failed(shown_path, operation, errno);
    return std::make_shared<const Mapping>(static_cast<const char*>(mapped), size_);
  });
  data_ = mapping_->data;
  region_ = mapping_->region;
  fd_ = std::exchange(file.fd, -1);
}

bool MappedFile::disturbed() const {
  return rewritten_ || (region_ >= 0 && regions[region_].faulted.load(std::memory_order_acquire));
}

void MappedFile::look_for_rewrite() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const long long now_ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  if (now_ns < next_look_ns_) return;
  // Moved on before the fstat, so a failing one is not retried at once either. A rewrite can
  // therefore go unnoticed for about 200 ms, while a fault shows in disturbed() at once.
  next_look_ns_ = now_ns + 200000000LL;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return;
  // Compared for inequality, so a file set back to an older time counts as rewritten too.
  rewritten_ = static_cast<std::size_t>(st.st_size) != size_ || stamp_ns(st) != mtime_ns_;
}

void MappedFile::check() const {
  // The flags are tested first, so a known disturbance costs no system call and a later look can't
  // clear rewritten_: the object stays disturbed until it is released or assigned to.
  if (fd_ >= 0 && !disturbed()) look_for_rewrite();
  if (disturbed()) open_failed(shown_path_, operation_, ESTALE);
}

void MappedFile::expect_scattered_reads() const {
  if (data_) madvise(const_cast<char*>(data_), size_, MADV_RANDOM);
}

void MappedFile::expect_reads_in_order() const {
  if (data_) madvise(const_cast<char*>(data_), size_, MADV_SEQUENTIAL);
}

MappedFile::~MappedFile() {
  release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : mapping_(std::move(other.mapping_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mtime_ns_(other.mtime_ns_),
      region_(std::exchange(other.region_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      next_look_ns_(other.next_look_ns_),
      rewritten_(other.rewritten_),
      shown_path_(std::move(other.shown_path_)),
      operation_(std::move(other.operation_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    release();
    mapping_ = std::move(other.mapping_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mtime_ns_ = other.mtime_ns_;
    region_ = std::exchange(other.region_, -1);
    fd_ = std::exchange(other.fd_, -1);
    next_look_ns_ = other.next_look_ns_;
    rewritten_ = other.rewritten_;
    shown_path_ = std::move(other.shown_path_);
    operation_ = std::move(other.operation_);
  }
  return *this;
}

void MappedFile::release() {
  region_ = -1;
  mapping_.reset();  // the last reader's unmaps
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  rewritten_ = false;
  data_ = nullptr;
  size_ = 0;
}

bool file_stamp(const std::string& host_path, long long& size, long long& mtime_ns) {
  struct stat st {};
  // On failure both outputs keep their former values.
  if (stat(host_path.c_str(), &st) != 0) return false;
  size = st.st_size;
  mtime_ns = stamp_ns(st);
  return true;
}

std::string read_whole_file(const std::string& host_path, const std::string& shown_path,
                            const std::string& operation, std::size_t limit) {
  Descriptor file{open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) open_failed(shown_path, operation, errno);
  struct stat st {};
  if (fstat(file.fd, &st) != 0) open_failed(shown_path, operation, errno);
  if (!S_ISREG(st.st_mode))
    open_failed(shown_path, operation, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  // Checked before the string is allocated, so an oversized file costs no memory.
  if (static_cast<std::size_t>(st.st_size) > limit) open_failed(shown_path, operation, EFBIG);
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) open_failed(shown_path, operation, errno);
    // The file became shorter after fstat; the resize below drops the part that was not filled.
    // Bytes added after fstat are not read.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace tarnix::table
