// Building and opening index files for the current area; healing damaged ones.
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/table/atomic_file.h"
#include "platform/table/engine_state.h"
#include "platform/table/index_builder.h"
#include "platform/table/mapped_file.h"
#include "platform/table/parallel.h"

namespace tarnix::table {

namespace {

// Drops only what depends on the index; the table, filter and alias stay, unlike in Area::close().
// The known position goes too, because positions count index entries while an index is open.
void forget_index(Area& a) {
  a.index.reset();
  a.index_key.reset();
  a.index_name.clear();
  a.scan_cache = {};
  a.pos_known = false;
}

}  // namespace

// Returns the finished file without committing it, so the caller decides when it becomes visible.
// The area has no index afterwards, even if the build throws.
std::unique_ptr<AtomicFile> Engine::State::build_unseen(std::string_view key_text,
                                                        std::string_view file,
                                                        IndexProgress progress,
                                                        IndexScratch* scratch) {
  Area& a = open_current_table();
  forget_index(a);
  const ResolvedFile target = resolver(file, ".NTX");
  IndexBuild build;
  build.table = a.cursor.table;
  build.key_text = std::string(key_text);
  // The lambda captures key_text by reference and this, so it must not be called after this
  // function has returned.
  build.compile = [&](detail::Cursor& cursor) { return compile(key_text, cursor); };
  build.host_path = target.host_path;
  build.shown_path = target.shown_path;
  build.progress = std::move(progress);
  build.scratch = scratch;
  return build_index_file(build);
}

void Engine::index_on(std::string_view key_text, std::string_view file, IndexProgress progress) {
  state_->build_unseen(key_text, file, std::move(progress))->commit();
}

void Engine::index_together(std::span<const IndexJob> jobs, std::size_t visible_last,
                            const std::function<void(std::size_t job)>& starting) {
  std::vector<std::unique_ptr<AtomicFile>> built;
  // One set of working memory for all the builds; it ends before `built`, so its writer is
  // done with a file before that file goes.
  auto scratch = std::make_unique<IndexScratch>();
  if (const Area& a = state_->open_current_table(); a.open())
    scratch->reserve(a.cursor.table->record_count(), 32);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (starting) starting(i);
    built.push_back(
        state_->build_unseen(jobs[i].key_text, jobs[i].file, jobs[i].progress, scratch.get()));
  }
  // The shared writer has to be done with the files before the first of them is committed.
  scratch->writer.finish();
  for (const auto& file : built) file->keep_replaced_until_destroyed();
  // With three jobs and visible_last 0, the commits run 1, 2, 0. If visible_last is past the end,
  // this loop commits them all and the test below skips the extra commit.
  for (std::size_t i = 0; i < built.size(); ++i)
    if (i != visible_last) built[i]->commit();
  if (visible_last < built.size()) built[visible_last]->commit();
  // Unmapping that memory and freeing the replaced files' pages take tens of milliseconds at
  // a million records: another thread does it while the caller goes on.
  try {
    // Assigning to a jthread that is still running joins it first, so a second call waits here
    // until the earlier release is done.
    state_->release =
        std::jthread([memory = std::move(scratch), files = std::move(built)]() mutable {
          memory.reset();
          files.clear();
        });
  } catch (const std::system_error&) {
    // released here instead
  }
}

void Engine::set_index(std::string_view file) {
  Area& a = state_->open_current_table();
  forget_index(a);
  // An empty or blank name stops here, after the old index has been dropped.
  if (file.find_first_not_of(' ') == std::string_view::npos) return;
  const ResolvedFile f = resolve(file, ".NTX");
  a.index = std::make_unique<IndexFile>(f.host_path, f.shown_path);
  a.index_shown_path = f.shown_path;
  // The name is kept as given, not resolved, because heal() passes it to the healer and resolves
  // it again.
  a.index_name = std::string(file);
}

std::string Engine::index_key() const {
  const Area& a = state_->current();
  return a.index ? a.index->header().key_text : std::string();
}

void Engine::set_index_healer(IndexHealer healer) {
  state_->healer = std::move(healer);
}

void Engine::State::heal(Area& a) {
  // These must be copies: forget_index() destroys the index and clears the name before the healer
  // needs them.
  const std::string name = a.index_name, key = a.index->header().key_text;
  const std::uint32_t recno = a.cursor.recno;
  const bool eof = a.cursor.eof, bof = a.cursor.bof;
  // The count goes away with the index object, so it is added here to keep it in the total of
  // index_bytes_read().
  read_before_heal += a.index->bytes_read();
  forget_index(a);
  // While the depth is above 0, can_heal() says no, so damage met during the rebuild cannot start
  // another one. The count is also taken back when the healer throws, or healing would stay off.
  ++healing_depth;
  try {
    healer(name, key);
  } catch (...) {
    --healing_depth;
    throw;
  }
  --healing_depth;
  const ResolvedFile f = resolver(name, ".NTX");
  a.index = std::make_unique<IndexFile>(f.host_path, f.shown_path);
  a.index_shown_path = f.shown_path;
  a.index_name = name;
  // The healer may have moved the record pointer; putting it back lets the failed move be repeated
  // from where it began.
  a.cursor.recno = recno;
  a.cursor.eof = eof;
  a.cursor.bof = bof;
}

bool Engine::State::can_heal(const Area& a) const {
  return healer && a.index && !a.index_name.empty() && healing_depth == 0;
}

bool Engine::index_matches_table(std::string_view file) const {
  const Area& a = state_->current();
  if (!a.open()) return false;
  const DbfTable& t = *a.cursor.table;
  const ResolvedFile f = resolve(file, ".NTX");
  try {
    const IndexFile index(f.host_path, f.shown_path);
    const IndexHeader& h = index.header();
    // The size and time comparisons come first because they need only the header; the entries are
    // checked only when both agree.
    return h.table_size == t.file_size() && h.table_mtime_ns == t.mtime_ns() &&
           index.entries_sound(t.record_count());
  } catch (const RuntimeError&) {
    // A file that cannot be opened as an index counts as not matching, so the caller gets false
    // and no exception.
    return false;
  }
}

std::vector<bool> Engine::index_headers_match_table(std::span<const std::string_view> files) const {
  // Starts with false for each file, which is also the answer when no table is open.
  std::vector<bool> matches(files.size(), false);
  const Area& a = state_->current();
  if (!a.open()) return matches;
  const DbfTable& t = *a.cursor.table;
  const TableStamp stamp{t.record_count(), t.file_size(), t.mtime_ns()};
  for (std::size_t i = 0; i < files.size(); ++i)
    matches[i] = index_header_matches(resolve(files[i], ".NTX").host_path, stamp,
                                      &state_->header_bytes_read);
  return matches;
}

std::uint64_t Engine::index_bytes_read() const {
  // Adds up three sources: header checks, indexes dropped by healing, and the indexes open now in
  // all areas.
  std::uint64_t total = state_->header_bytes_read + state_->read_before_heal;
  for (const auto& area : state_->areas)
    if (area && area->index) total += area->index->bytes_read();
  return total;
}

std::optional<std::string> Engine::index_file_key(std::string_view file) const {
  const ResolvedFile f = resolve(file, ".NTX");
  try {
    // The key is copied into the result before the temporary IndexFile is destroyed.
    return IndexFile(f.host_path, f.shown_path).header().key_text;
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

}  // namespace tarnix::table
