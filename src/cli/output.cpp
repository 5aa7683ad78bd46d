/*
 * Carries a command's text through a memory buffer to standard output, a device or a file, and
 * makes messages fit to show on a terminal. Opening the target settles how it is written, and
 * finish(), the destructor and fail() act on that choice when they close, rename or discard.
 * Pending text goes out once it reaches 64 KiB. A caller has to end with finish(), because the
 * destructor drops what is still buffered and, for a regular file, the work so far.
 * write_standard_output stands apart: it goes through stdio and returns false instead of throwing.
 */
#include "cli/output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/session.h"
#include "platform/screen/cp437.h"

namespace tarnix::cli {
namespace {

constexpr std::size_t flush_size = 1 << 16;

// The mask can only be read by setting it, so it is set to 0 and put straight back.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The file a path names once every symbolic link on the way is followed; a dangling link
// names the file it would make.
std::string followed(const std::string& path) {
  std::filesystem::path at(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(at, error)) return at.string();
    const std::filesystem::path next = std::filesystem::read_symlink(at, error);
    if (error) return at.string();
    // A relative link counts from the folder that holds it: /a/b pointing to c leads to /a/c.
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at.string();  // a loop: the open reports it
}

bool write_all(int fd, std::string_view bytes) {
  // One write may take only part of the bytes, so the rest is offered again. A result of 0 sets no
  // errno, so one is supplied for the caller's message.
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

std::string message_text(std::string_view cp437) {
  std::string text;
  // Line ends are cut out before the conversion and put back after it. The last piece sets start
  // past the size, which ends the loop; an empty text takes one pass and stays empty.
  for (std::size_t start = 0; start <= cp437.size();) {
    std::size_t end = cp437.find('\n', start);
    if (end == std::string_view::npos) end = cp437.size();
    text += screen::cp437_to_utf8(cp437.substr(start, end - start), false);
    if (end < cp437.size()) text += '\n';
    start = end + 1;
  }
  return text;
}

std::string host_message_text(std::string_view utf8) {
  std::string text;
  // Bytes of a multibyte UTF-8 character are all 0x80 or above, so testing single bytes cannot
  // split one.
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = (byte < 0x20 && c != '\n') || byte == 0x7F;
    text += control ? screen::cp437_to_utf8(std::string_view(&c, 1), false) : std::string(1, c);
  }
  return text;
}

bool write_standard_output(std::string_view text) {
  // fwrite may only fill the stdio buffer; a full disk or closed pipe can show up first in fflush.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return true;
  std::fprintf(stderr, "tarnix: cannot write standard output: %s\n", std::strerror(errno));
  return false;
}

Output::Output(const std::string& path) {
  buffer_.reserve(flush_size * 2);
  if (path.empty() || path == "-") return;
  shown_ = path;
  open_target(followed(path));
}

void Output::open_target(const std::string& target) {
  target_ = target;
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) fail(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    kind_ = Kind::Direct;
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  } else if (exists && existing.st_nlink > 1) {
    kind_ = Kind::InPlace;
    fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else {
    kind_ = Kind::Replaced;
    // Named and locked as the program's own temporary files, so that one left by a killed
    // export in the program directory is removed at the next start (and a live one is not).
    temporary_ = target + ".tmp-XXXXXX";
    // mkstemp puts the real name into temporary_. Being in the target's folder, the file can be
    // renamed over it within one file system.
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) temporary_.clear();
    if (fd_ >= 0) (void)::flock(fd_, LOCK_EX | LOCK_NB);
  }
  if (fd_ < 0) fail(errno);
  if (kind_ != Kind::Replaced) return;
  // mkstemp makes the file with mode 0600, so the mode has to be set in both cases. For a new
  // file, a mask of 027 turns 0644 into 0640.
  if (exists) {
    ::fchmod(fd_, existing.st_mode & 07777);
    (void)::fchown(fd_, existing.st_uid, existing.st_gid);  // only the owner or root may
  } else {
    ::fchmod(fd_, 0644 & ~current_umask());
  }
}

Output::~Output() {
  if (kind_ == Kind::Standard || fd_ < 0) return;
  if (kind_ == Kind::InPlace) (void)::ftruncate(fd_, 0);  // unfinished: not cut short
  ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void Output::write(std::string_view text) {
  buffer_.append(text);
  flush_if_full();
}

void Output::flush_if_full() {
  if (buffer_.size() >= flush_size) flush();
}

void Output::flush() {
  if (!write_all(fd_, buffer_)) fail(errno);
  buffer_.clear();
}

void Output::finish() {
  flush();
  if (kind_ == Kind::Standard) return;
  // Given up before close, so that neither fail() nor the destructor closes the same number again.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  if (kind_ == Kind::Replaced && std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

// The constructor can end here, and then no destructor runs, so the descriptor and temporary file
// are dealt with on the spot. The reason comes in as a parameter because the cleanup calls may
// change errno.
void Output::fail(int error) {
  if (shown_.empty()) {  // a named target refused before it was opened is still named
    throw CommandFailed{std::string("cannot write standard output: ") + std::strerror(error), true};
  }
  if (kind_ == Kind::InPlace && fd_ >= 0) (void)::ftruncate(fd_, 0);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  throw CommandFailed{"cannot write " + shown_ + ": " + std::strerror(error), true};
}

}  // namespace tarnix::cli
