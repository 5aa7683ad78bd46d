#pragma once
// The engine's inside: work areas with their cursors, indexes and filters.
#include <array>
#include <memory>
#include <optional>
#include <thread>

#include "platform/table/atomic_file.h"
#include "platform/table/engine.h"
#include "platform/table/expression_nodes.h"
#include "platform/table/index_builder.h"
#include "platform/table/index_file.h"

namespace tarnix::table {

// A copy of an area's filter bound to a cursor of its own, for scanning ahead on a thread.
struct alignas(64) FilterWorker {  // a cache line of its own: its cursor moves on every record
  detail::Cursor cursor;
  std::unique_ptr<detail::CompiledExpression> filter;
};

// Positions that passed the filter in the last scan ahead, valid while nothing the filter
// reads has changed.
struct ScanCache {
  std::uint32_t from = 0, to = 0;  // positions tested: [from, to)
  std::vector<std::uint32_t> passing;
  std::uint64_t vars_changes = 0;
  bool exact = false;
};

struct Area {
  detail::Cursor cursor;
  std::string alias;
  std::unique_ptr<IndexFile> index;
  std::string index_shown_path;
  std::string index_name;                                 // as given to set_index
  std::unique_ptr<detail::CompiledExpression> index_key;  // compiled when first needed
  std::unique_ptr<detail::CompiledExpression> filter;
  std::vector<std::unique_ptr<FilterWorker>> filter_workers;
  ScanCache scan_cache;
  std::uint32_t pos = 0;  // the record's place in index order, when pos_known
  bool pos_known = false;

  bool open() const { return cursor.table != nullptr; }
  std::uint32_t count() const;                      // records in the area's order
  std::uint32_t recno_at(std::uint32_t pos) const;  // checks index entries against the table
  void close();
};

struct Engine::State {
  // The working memory of the last set of index builds going back to the system on a thread
  // of its own; first here, so that it is joined after the areas are closed.
  std::jthread release;
  FileResolver resolver;
  MemoryVariables vars;
  std::array<std::unique_ptr<Area>, area_count + 1> areas;  // slot 0 unused
  int selected = 1;
  bool exact = false;
  bool softseek = false;
  IndexHealer healer;
  int healing_depth = 0;
  std::uint64_t header_bytes_read = 0, read_before_heal = 0;

  Area& area(int number);
  Area& current() { return area(selected); }
  Area& open_current();  // "database required" when the area holds no table
  // The same for a step that closes the area's indexes first: only the table is checked, so
  // an index written over in place can still be closed and built or opened afresh.
  Area& open_current_table();
  Area* find_alias(std::string_view upper_alias);
  detail::BindContext bind(detail::Cursor& cursor);
  std::unique_ptr<detail::CompiledExpression> compile(std::string_view text,
                                                      detail::Cursor& cursor);

  // Moves within the current area's order, honouring its filter.
  bool visible(Area& a, std::uint32_t recno);
  std::optional<std::uint32_t> next_visible(Area& a, std::uint32_t from_pos, int step);
  // Forward scans over many records test the filter on several threads at once.
  std::optional<std::uint32_t> scan_ahead(Area& a, std::uint32_t from_pos);
  void place(Area& a, std::uint32_t pos);
  void place_eof(Area& a);
  std::uint32_t locate(Area& a);  // the current record's place in index order

  std::unique_ptr<AtomicFile> build_unseen(std::string_view key_text, std::string_view file,
                                           IndexProgress progress, IndexScratch* scratch = nullptr);
  // Runs a move of the current area; when it finds the controlling index damaged and a
  // healer is set, rebuilds the index, opens it again and runs the move once more.
  template <typename Move>
  auto healing(Move&& move) -> decltype(move()) {
    try {
      return move();
    } catch (const IndexDamaged&) {
      if (!can_heal(current())) throw;
      heal(current());
    }
    return move();
  }
  bool can_heal(const Area& a) const;
  void heal(Area& a);
};

[[noreturn]] void database_required();

}  // namespace tarnix::table
