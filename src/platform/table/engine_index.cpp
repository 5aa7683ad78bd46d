// Building and opening index files for the current area.
#include <vector>

#include "platform/runtime_error.h"
#include "platform/table/engine_state.h"
#include "platform/table/index_builder.h"
#include "platform/table/mapped_file.h"
#include "platform/table/parallel.h"

namespace tarnix::table {

void Engine::index_on(std::string_view key_text, std::string_view file, IndexProgress progress) {
  Area& a = state_->open_current();
  a.index.reset();
  a.index_key.reset();
  a.scan_cache = {};
  a.pos_known = false;
  const ResolvedFile target = resolve(file, ".NTX");
  IndexBuild build;
  build.table = a.cursor.table;
  build.key_text = std::string(key_text);
  build.compile = [&](detail::Cursor& cursor) { return state_->compile(key_text, cursor); };
  build.host_path = target.host_path;
  build.shown_path = target.shown_path;
  build.progress = std::move(progress);
  build_index(build);
}

void Engine::set_index(std::string_view file) {
  Area& a = state_->open_current();
  a.index.reset();
  a.index_key.reset();
  a.scan_cache = {};
  a.pos_known = false;
  if (file.find_first_not_of(' ') == std::string_view::npos) return;
  const ResolvedFile f = resolve(file, ".NTX");
  a.index = std::make_unique<IndexFile>(f.host_path, f.shown_path);
  a.index_shown_path = f.shown_path;
}

std::string Engine::index_key() const {
  const Area& a = state_->current();
  return a.index ? a.index->header().key_text : std::string();
}

namespace {

struct TableStamp {
  std::uint32_t records = 0;
  long long size = 0;
  long long mtime_ns = 0;
};

// True when the index file is sound and was built from the table as `stamp` describes it.
bool index_matches(const ResolvedFile& f, const TableStamp& stamp) {
  try {
    const IndexFile index(f.host_path, f.shown_path);
    const IndexHeader& h = index.header();
    return h.table_records == stamp.records && h.table_size == stamp.size &&
           h.table_mtime_ns == stamp.mtime_ns && index.entries_sound(stamp.records);
  } catch (const RuntimeError&) {
    return false;
  }
}

}  // namespace

bool Engine::index_matches_table(std::string_view file) const {
  const std::string_view one[] = {file};
  return indexes_match_table(one).front();
}

std::vector<bool> Engine::indexes_match_table(std::span<const std::string_view> files) const {
  std::vector<bool> matches(files.size(), false);
  const Area& a = state_->current();
  if (!a.open()) return matches;
  const DbfTable& t = *a.cursor.table;
  const TableStamp stamp{t.record_count(), t.file_size(), t.mtime_ns()};
  std::vector<ResolvedFile> resolved;  // the resolver need not be thread-safe: resolve first
  for (const std::string_view file : files) resolved.push_back(resolve(file, ".NTX"));
  // Each check reads every entry of its file; the files are checked side by side.
  std::vector<char> results(files.size(), 0);
  run_parallel(static_cast<unsigned>(resolved.size()),
               [&](unsigned i) { results[i] = index_matches(resolved[i], stamp) ? 1 : 0; });
  for (std::size_t i = 0; i < results.size(); ++i) matches[i] = results[i] != 0;
  return matches;
}

std::optional<std::string> Engine::index_file_key(std::string_view file) const {
  const ResolvedFile f = resolve(file, ".NTX");
  try {
    return IndexFile(f.host_path, f.shown_path).header().key_text;
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

}  // namespace tarnix::table
