/*
 * Reads and replaces the small text files of a store. Every read goes through read_plain, which
 * checks the kind and size of the file before its content is used, and the callers differ in what
 * they do with a refusal: ignore it, report it or move the file aside. Every write goes through
 * write_store_text, which builds a complete new file next to the old one and then renames it.
 */
#include "marks/store_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tarnix::marks {
namespace {

constexpr off_t kLargestFile = off_t{64} << 20;

// Up to `limit` bytes of a plain file into `text`; why it is not one of ours ("not a plain
// file", "too large", "damaged"), or "" (also when it is missing).
std::string read_plain(const std::filesystem::path& path, std::string& text, std::size_t limit) {
  // A missing file gives "" with `text` left empty, the same answer as an empty file.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  // The path may have changed since lstat: O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from
  // blocking the open, and fstat then checks the file actually opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return ::close(fd), "not a plain file";
  if (info.st_size > kLargestFile) return ::close(fd), "too large";
  char buffer[1 << 16];
  // The limit is tested between reads, so `text` can pass it by almost one buffer. Callers wanting
  // the whole file give one byte more than the largest size, so a file growing meanwhile is still
  // found too large.
  for (ssize_t n; text.size() < limit && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  if (text.size() > static_cast<std::size_t>(kLargestFile)) return text.clear(), "too large";
  if (text.find('\0') != std::string::npos) return text.clear(), "damaged";
  return {};
}

// "A\r\n\nB" gives A and B: one carriage return is dropped, empty lines vanish, and the last line
// needs no newline.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> read_store_lines(const std::filesystem::path& path) {
  std::string text;
  if (!read_plain(path, text, static_cast<std::size_t>(kLargestFile) + 1).empty()) return {};
  return lines_of(text);
}

std::string read_store_lines_or_set_aside(const std::filesystem::path& path,
                                          std::vector<std::string>& lines) {
  std::string text;
  const std::string why = read_plain(path, text, static_cast<std::size_t>(kLargestFile) + 1);
  lines = lines_of(text);
  if (why.empty()) return {};
  const std::filesystem::path aside = path.string() + ".set-aside";
  std::error_code ec;
  // An earlier file of that name is replaced. If the rename fails the file stays where it is, and
  // the notice says so.
  std::filesystem::rename(path, aside, ec);
  // The name first: a screen's one line shows what happened before where.
  return path.filename().string() + " is " + why +
         (ec ? "; it is not read (" : "; it was set aside as " + aside.filename().string() + " (") +
         path.parent_path().string() + ")";
}

// read_plain does not tell missing from empty, hence the separate check.
std::string read_store_text(const std::filesystem::path& path, std::string& text) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  return read_plain(path, text, static_cast<std::size_t>(kLargestFile) + 1);
}

// A limit of 1 stops after the first successful read, at most 64 KiB, so a long list is not loaded
// for its first line.
std::string read_first_store_line(const std::filesystem::path& path) {
  std::string text;
  if (!read_plain(path, text, 1).empty()) return {};
  const auto lines = lines_of(text.substr(0, text.find('\n')));
  return lines.empty() ? std::string() : lines.front();
}

// A line must not contain a newline, or it would be read back as two.
bool write_store_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return write_store_text(path, text);
}

bool write_store_text(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path temporary = path.string() + ".new";
  ::unlink(temporary.c_str());  // a FIFO left under the name would hang the open
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // write may take only part of the text, so the loop goes on from what was accepted.
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The data is flushed before the rename, so the final name is not given to a file whose content
  // has yet to reach the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace tarnix::marks
