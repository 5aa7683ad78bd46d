#include "query/user_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "query/matcher.h"

namespace tarnix::query {
namespace {

constexpr const char* favourites_file = "favourites";
constexpr const char* recent_file = "recent-queries";

// More than any number of marks or queries a user keeps: a bigger file is no file of ours.
constexpr off_t kLargestFile = off_t{4} << 20;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.size() < 1024) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Why a file cannot be read as ours: not a plain file (a link, a FIFO, a device), too big,
// or holding NUL bytes; "" when `text` holds it.
std::string read_plain_file(const std::filesystem::path& path, std::string& text) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};  // missing: nothing kept yet
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  if (info.st_size > kLargestFile) return "too large";
  // Never follows a link nor waits on a FIFO put there since the look above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return ::close(fd), "not a plain file";
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(kLargestFile)) break;
  }
  ::close(fd);
  if (text.size() > static_cast<std::size_t>(kLargestFile)) return "too large";
  if (text.find('\0') != std::string::npos) return "damaged";
  return {};
}

}  // namespace

UserData::UserData(std::filesystem::path folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  for (const std::string& key : read_lines(favourites_file)) favourites_.insert(key);
  recent_ = read_lines(recent_file);
  if (recent_.size() > kRecentKept) recent_.resize(kRecentKept);
}

// The lines of one of our files; a file that cannot be ours is renamed out of the way, so the
// next save neither writes into it nor replaces what it holds, and the notice says so.
std::vector<std::string> UserData::read_lines(const char* name) {
  const std::filesystem::path path = folder_ / name;
  std::string text;
  const std::string why = read_plain_file(path, text);
  if (why.empty()) return lines_of(text);
  const std::filesystem::path aside = folder_ / (std::string(name) + ".set-aside");
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  // The name first: a screen's one line shows what happened before where.
  notice_ =
      std::string(name) + " is " + why +
      (ec ? "; it is not read (" : "; it was set aside as " + aside.filename().string() + " (") +
      folder_.string() + ")";
  return {};
}

bool UserData::toggle_favourite(const std::string& key) {
  // erase returns the number of keys removed, so 0 means the key was absent and is now added.
  if (!favourites_.erase(key)) favourites_.insert(key);
  return save(favourites_file, std::vector<std::string>(favourites_.begin(), favourites_.end()));
}

bool UserData::remember_query(const std::string& cp437_query) {
  if (cp437_query.find_first_not_of(' ') == std::string::npos) return true;
  // The file holds one query per line, so a query with a line break would be read back as two.
  if (cp437_query.find_first_of("\r\n") != std::string::npos) return true;
  // A repeated query moves to the front instead of appearing twice: a, b, c becomes b, a, c when b
  // is run again.
  std::erase(recent_, cp437_query);
  recent_.insert(recent_.begin(), cp437_query);
  if (recent_.size() > kRecentKept) recent_.resize(kRecentKept);
  return save(recent_file, recent_);
}

bool UserData::save(const char* name, const std::vector<std::string>& lines) {
  error_.clear();
  if (folder_.empty()) return error_ = "no data directory (HOME is not set)", false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path target = folder_ / name;
  const std::filesystem::path temporary = folder_ / (std::string(name) + ".new");
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // Whatever is left under the temporary name (a FIFO would hang an open) goes first.
  ::unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    std::filesystem::remove(temporary, ec);
    error_ = "cannot write " + target.string();
  }
  return ok;
}

std::set<std::string> installed_products(const std::filesystem::path& home,
                                         const Catalog& catalog) {
  std::set<std::string> directories;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec)) {
    // is_directory follows links, so links are ruled out first.
    if (it->is_symlink(ec) || !it->is_directory(ec)) continue;
    directories.insert(mark_key(it->path().filename().string()));
  }
  std::set<std::string> installed;
  if (directories.empty()) return installed;
  for (std::uint32_t recno = 1; recno <= catalog.size(); ++recno) {
    std::string key = mark_key(catalog.text(recno, Column::File));
    if (!key.empty() && directories.contains(key)) installed.insert(std::move(key));
  }
  return installed;
}

}  // namespace tarnix::query
