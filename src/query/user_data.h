#pragma once
// What the user keeps per edition outside the edition's folder: favourites and the last
// queries, in the edition's folder of the user's data directory, and which products are
// installed in the program directory.
// The file layout: docs/formats/marks.md.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "query/catalog.h"

namespace tarnix::query {

class UserData {
 public:
  // Reads what is kept in `folder` (nothing when it is missing or empty); a file that is not a
  // plain file of ours is set aside with a notice.
  explicit UserData(std::filesystem::path folder);

  const std::set<std::string>& favourites() const { return favourites_; }
  const std::vector<std::string>& recent_queries() const { return recent_; }  // latest first

  // Each change is written at once (temporary file renamed into place). Returns false with
  // `error` set when it could not be written; the change is kept for this run.
  bool toggle_favourite(const std::string& key);
  bool remember_query(const std::string& cp437_query);
  const std::string& error() const { return error_; }
  // What was found wrong with a file read at the start (a FIFO, a device, a link, a huge or
  // damaged file), or "".
  const std::string& notice() const { return notice_; }

  static constexpr std::size_t kRecentKept = 20;

 private:
  bool save(const char* name, const std::vector<std::string>& lines);
  std::vector<std::string> read_lines(const char* name);

  std::filesystem::path folder_;
  std::set<std::string> favourites_;
  std::vector<std::string> recent_;
  std::string error_;
  std::string notice_;
};

// Library file names (mark keys) of the products whose subdirectory of `home` exists as a
// real directory (links do not count).
std::set<std::string> installed_products(const std::filesystem::path& home, const Catalog& catalog);

}  // namespace tarnix::query
