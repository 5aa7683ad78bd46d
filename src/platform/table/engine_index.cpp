// Building and opening index files for the current area.
#include "platform/runtime_error.h"
#include "platform/table/engine_state.h"
#include "platform/table/index_builder.h"
#include "platform/table/mapped_file.h"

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

bool Engine::index_matches_table(std::string_view file) const {
  const Area& a = state_->current();
  if (!a.open()) return false;
  const ResolvedFile f = resolve(file, ".NTX");
  try {
    const IndexFile index(f.host_path, f.shown_path);
    const IndexHeader& h = index.header();
    const DbfTable& t = *a.cursor.table;
    return h.table_records == t.record_count() && h.table_size == t.file_size() &&
           h.table_mtime_ns == t.mtime_ns() && index.entries_sound(t.record_count());
  } catch (const RuntimeError&) {
    return false;
  }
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
