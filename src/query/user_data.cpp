/*
 * Keeps favourites and recent queries as text files with one entry per line, read by the
 * constructor and rewritten whole by save after a change. The change is made in memory first, so
 * it holds for this object even when the write fails. Installed products are not stored but worked
 * out from directory names and catalog file names, both passed through mark_key so that they
 * compare alike.
 */
#include "query/user_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "query/matcher.h"

namespace tarnix::query {
namespace {

constexpr const char* favourites_file = "favourites";
constexpr const char* recent_file = "recent-queries";

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.size() < 1024) lines.push_back(line);
  }
  return lines;
}

}  // namespace

UserData::UserData(std::filesystem::path folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  for (const std::string& key : read_lines(folder_ / favourites_file)) favourites_.insert(key);
  recent_ = read_lines(folder_ / recent_file);
  if (recent_.size() > kRecentKept) recent_.resize(kRecentKept);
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
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = fd >= 0;
  // write may take only part of the text, so the loop goes on from `done`. Empty text skips it and
  // leaves an empty file, as when the last favourite is removed.
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // close can report a late write error, so it comes before the rename; on failure the old file
  // stays.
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
