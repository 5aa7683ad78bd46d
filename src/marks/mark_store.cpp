#include "marks/mark_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <set>
#include <system_error>

#include "host/own_files.h"
#include "marks/edition_key.h"
#include "marks/store_files.h"
#include "query/matcher.h"

namespace tarnix::marks {
namespace {

namespace fs = std::filesystem;

constexpr const char* products_file = "products";
constexpr const char* store_prefix = "edition-";
// Left in a store of before once it was carried over, naming where to: another edition of the
// same size and record count (a corrected one) then takes the marks by library file names.
constexpr const char* carried_mark = "carried-over";
// The files of a store that are carried over.
constexpr const char* carried_files[] = {"favourites", "recent-queries"};

// The size, time and record count a store named before editions had keys was made for.
struct Fingerprint {
  unsigned long long size = 0;
  unsigned long long time = 0;
  unsigned records = 0;
};

std::optional<Fingerprint> fingerprint_of(const std::string& name) {
  if (name.empty() || name.find_first_not_of("0123456789abcdef-") != std::string::npos)
    return std::nullopt;
  Fingerprint print;
  int used = 0;
  if (std::sscanf(name.c_str(), "%llx-%llx-%x%n", &print.size, &print.time, &print.records,
                  &used) != 3 ||
      static_cast<std::size_t>(used) != name.size())
    return std::nullopt;
  return print;
}

bool is_real_directory(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The stores of the data directory before editions had keys, made for a table of this size
// and record count, the most recent first.
std::vector<fs::path> unkeyed_stores(const fs::path& data, const Fingerprint& table) {
  std::vector<std::pair<unsigned long long, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
    const auto print = fingerprint_of(it->path().filename().string());
    if (!print || print->size != table.size || print->records != table.records) continue;
    if (!is_real_directory(it->path()) || fs::exists(fs::symlink_status(it->path() / carried_mark)))
      continue;
    found.emplace_back(print->time, it->path());
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<fs::path> stores;
  for (auto& [time, path] : found) stores.push_back(std::move(path));
  return stores;
}

// The keyed store other than `own` whose edition shared the most of `names`, and how many.
std::pair<fs::path, std::size_t> closest_store(const fs::path& data, const fs::path& own,
                                               const std::vector<std::string>& names) {
  const std::set<std::string> wanted(names.begin(), names.end());
  std::pair<fs::path, std::size_t> best{{}, 0};
  std::error_code ec;
  for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->path().filename().string().starts_with(store_prefix) || it->path() == own) continue;
    if (!is_real_directory(it->path())) continue;
    const auto lines = read_store_lines(it->path() / products_file);
    std::size_t shared = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) shared += wanted.contains(lines[i]);
    if (shared > best.second) best = {it->path(), shared};
  }
  return best;
}

// Each carried file of `sources` merged into `store`: its lines in the order of the sources,
// each once. A source file that is not ours is set aside; the returned notice names it.
std::string carry_over(const std::vector<fs::path>& sources, const fs::path& store) {
  std::string notice;
  for (const char* name : carried_files) {
    std::vector<std::string> merged;
    std::set<std::string> seen;
    for (const fs::path& source : sources) {
      std::vector<std::string> lines;
      if (std::string why = read_store_lines_or_set_aside(source / name, lines); notice.empty())
        notice = std::move(why);
      for (std::string& line : lines)
        if (seen.insert(line).second) merged.push_back(std::move(line));
    }
    if (!merged.empty()) (void)write_store_lines(store / name, merged);
  }
  return notice;
}

// "products" names the edition's library files under the hash of them all; rewritten only
// when the edition's files changed.
void list_products(const fs::path& store, const std::vector<std::string>& names) {
  const std::string hash = names_hash_id(names);
  if (read_first_store_line(store / products_file) == hash) return;
  std::vector<std::string> lines{hash};
  lines.insert(lines.end(), names.begin(), names.end());
  (void)write_store_lines(store / products_file, lines);
}

}  // namespace

std::vector<std::string> library_names(const query::Catalog& catalog) {
  std::vector<std::string> names;
  names.reserve(catalog.size());
  for (std::uint32_t recno = 1; recno <= catalog.size(); ++recno) {
    std::string key = query::mark_key(catalog.text(recno, query::Column::File));
    if (!key.empty()) names.push_back(std::move(key));
  }
  return names;
}

MarkStore pick_mark_store(const fs::path& data, const fs::path& table,
                          const std::vector<std::string>& names) {
  MarkStore store;
  const auto print = fingerprint_of(host::edition_folder_name(table));
  if (data.empty() || !print) return store;
  store.folder = data / (store_prefix + edition_key(table.parent_path(), names));
  if (struct stat info{}; ::lstat(store.folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
    const fs::path aside = store.folder.string() + ".set-aside";
    std::error_code ec;
    fs::rename(store.folder, aside, ec);
    if (ec) return {{}, store.folder.string() + " is not a folder; the marks are not kept"};
    store.notice = store.folder.filename().string() + " is not a folder; it was set aside as " +
                   aside.filename().string() + " (" + data.string() + ")";
  }
  if (!is_real_directory(store.folder)) {
    std::error_code ec;
    fs::create_directories(store.folder, ec);
    if (auto earlier = unkeyed_stores(data, *print); !earlier.empty()) {
      if (store.notice.empty()) store.notice = carry_over(earlier, store.folder);
      for (const fs::path& source : earlier)
        (void)write_store_lines(source / carried_mark, {store.folder.filename().string()});
    } else if (auto [closest, shared] = closest_store(data, store.folder, names); shared > 0) {
      (void)carry_over({closest}, store.folder);  // a keyed store's files were checked before
      store.notice = "the marks of an edition sharing " + std::to_string(shared) +
                     " of these products were carried over from " + closest.string();
    }
  }
  list_products(store.folder, names);
  return store;
}

}  // namespace tarnix::marks
