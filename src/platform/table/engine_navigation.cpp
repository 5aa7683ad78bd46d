// Moving the record pointer: top, bottom, skip, go to, seek; the filter hides records.
#include <cstring>

#include "platform/runtime_error.h"
#include "platform/table/engine_state.h"
#include "platform/table/index_keys.h"

namespace tarnix::table {

namespace {
// Compared with the positions left from the starting one, so a scan with exactly 20000 left is
// still tested in place.
constexpr std::int64_t parallel_scan_from = 20000;
}  // namespace

// With a filter set, the cursor is moved onto the record, because the filter reads its fields
// through it, and it stays there. A move must therefore end in place or place_eof, whatever the
// answer was.
bool Engine::State::visible(Area& a, std::uint32_t recno) {
  if (!a.filter) return true;
  a.cursor.recno = recno;
  a.cursor.eof = false;
  auto& f = *a.filter;
  f.root->eval(f.result);
  if (f.result.type != 'L') detail::type_mismatch();
  return f.result.logical;
}

// The position `from` is tested too, so callers pass the neighbour of the record they are leaving.
// Positions count from 0 in the area's order.
std::optional<std::uint32_t> Engine::State::next_visible(Area& a, std::uint32_t from, int step) {
  const std::int64_t count = a.count();
  if (a.filter && step > 0 && count - from > parallel_scan_from) return scan_ahead(a, from);
  // The position is 64 bits wide and signed, so a backward step from 0 gives -1 and ends the loop
  // instead of wrapping round.
  for (std::int64_t pos = from; pos >= 0 && pos < count; pos += step)
    if (visible(a, a.recno_at(static_cast<std::uint32_t>(pos))))
      return static_cast<std::uint32_t>(pos);
  return std::nullopt;
}

void Engine::State::place(Area& a, std::uint32_t pos) {
  a.cursor.recno = a.recno_at(pos);
  a.cursor.eof = false;
  a.pos = pos;
  a.pos_known = true;
}

// End of file has a record number one past the last: a table of 5 records gives 6. It has no place
// in the order, hence pos_known is cleared.
void Engine::State::place_eof(Area& a) {
  a.cursor.eof = true;
  a.cursor.recno = a.cursor.table->record_count() + 1;
  a.pos_known = false;
}

std::uint32_t Engine::State::locate(Area& a) {
  if (a.pos_known) return a.pos;
  // Without an index the order is the record order, and record 1 stands at position 0.
  if (!a.index) return a.cursor.recno - 1;
  if (!a.index_key) a.index_key = compile(a.index->header().key_text, a.cursor);
  const std::uint32_t recno = a.cursor.recno;
  auto& key = *a.index_key;
  key.root->eval(key.result);
  std::string bytes(a.index->header().key_width, ' ');
  encode_key(key.result, a.index->header().key_type, a.index->header().key_width, bytes.data());
  // Several records may share a key, so the run of equal keys is walked until the record number
  // matches too.
  for (std::uint32_t pos = a.index->lower_bound(bytes);
       pos < a.index->size() && a.index->key(pos) == bytes; ++pos)
    if (a.recno_at(pos) == recno) return pos;
  // The record is not where its key says (an index of an older table): look everywhere.
  for (std::uint32_t pos = 0; pos < a.index->size(); ++pos)
    if (a.recno_at(pos) == recno) return pos;
  a.index->check();
  index_corrupted(a.index_shown_path);
}

void Engine::go_top() {
  state_->healing([&] {
    Area& a = state_->open_current();
    a.cursor.bof = false;
    if (auto pos = state_->next_visible(a, 0, 1)) return state_->place(a, *pos);
    state_->place_eof(a);
    a.cursor.bof = true;
  });
}

void Engine::go_bottom() {
  state_->healing([&] {
    Area& a = state_->open_current();
    a.cursor.bof = false;
    // count() is unsigned: for an empty area, count() - 1 would wrap to the largest position.
    if (a.count() > 0)
      if (auto pos = state_->next_visible(a, a.count() - 1, -1)) return state_->place(a, *pos);
    state_->place_eof(a);
    a.cursor.bof = true;
  });
}

void Engine::skip(long count) {
  // The count goes in by value, so when healing runs the move again it starts from the full count.
  state_->healing([&] { skip_once(count); });
}

void Engine::skip_once(long count) {
  Area& a = state_->open_current();
  // A skip of 0 returns before bof is cleared and leaves the pointer and its flags alone.
  if (count == 0) return;
  a.cursor.bof = false;
  if (count > 0) {
    if (a.cursor.eof) return;
    std::uint32_t pos = state_->locate(a);
    for (long i = 0; i < count; ++i) {
      // Each step looks for the next visible record, so hidden ones do not use up the count.
      auto next = state_->next_visible(a, pos + 1, 1);
      if (!next) return state_->place_eof(a);
      pos = *next;
    }
    return state_->place(a, pos);
  }
  std::uint32_t pos = 0;
  // From end of file, reaching the last visible record is itself one step back. With skip(-3),
  // count becomes -2 and two more steps follow; with skip(-1) the loop does not run.
  if (a.cursor.eof) {
    auto last = a.count() ? state_->next_visible(a, a.count() - 1, -1) : std::nullopt;
    if (!last) {
      state_->place_eof(a);
      a.cursor.bof = true;
      return;
    }
    pos = *last;
    ++count;
  } else {
    pos = state_->locate(a);
  }
  for (long i = 0; i > count; --i) {
    // Position 0 is caught first, since pos - 1 would wrap.
    auto previous = pos ? state_->next_visible(a, pos - 1, -1) : std::nullopt;
    if (!previous) {
      // Nothing visible lies before: the pointer returns to the last position reached, which the
      // filter test may have moved it from, and bof is raised.
      state_->place(a, pos);
      a.cursor.bof = true;
      return;
    }
    pos = *previous;
  }
  state_->place(a, pos);
}

void Engine::go_to(std::uint32_t recno) {
  Area& a = state_->open_current();
  a.cursor.bof = false;
  if (recno < 1 || recno > a.cursor.table->record_count()) return state_->place_eof(a);
  // The filter is not consulted, so a hidden record can be reached by number. Its place in the
  // order is left for locate to find when a skip needs it.
  a.cursor.recno = recno;
  a.cursor.eof = false;
  a.pos_known = false;
}

bool Engine::seek(const Value& value) {
  return state_->healing([&] { return seek_once(value); });
}

bool Engine::seek_once(const Value& value) {
  Area& a = state_->open_current();
  a.cursor.bof = false;
  a.cursor.found = false;
  if (!a.index) {
    state_->place_eof(a);
    return false;
  }
  const IndexHeader& h = a.index->header();
  const std::string sought = seek_key(value, h.key_type, h.key_width);
  // A match the filter hides is passed over, so the position found may hold a later record with
  // the same key or a greater one.
  auto pos = state_->next_visible(a, a.index->lower_bound(sought), 1);
  if (!pos) {
    state_->place_eof(a);
    return false;
  }
  const std::string_view key = a.index->key(*pos);
  // Only the leading bytes have to agree: a sought "SM" matches the key "SMITH".
  const bool match = sought.size() <= key.size() && key.substr(0, sought.size()) == sought;
  // With softseek on, a miss leaves the pointer on the next visible record with a greater key, and
  // found stays false.
  if (!match && !state_->softseek) {
    state_->place_eof(a);
    return false;
  }
  state_->place(a, *pos);
  a.cursor.found = match;
  return match;
}

bool Engine::found() const {
  return state_->current().cursor.found;
}
void Engine::set_softseek(bool on) {
  state_->softseek = on;
}
bool Engine::softseek() const {
  return state_->softseek;
}
void Engine::set_exact(bool on) {
  state_->exact = on;
}
bool Engine::exact() const {
  return state_->exact;
}

void Engine::set_filter(std::string_view text) {
  Area& a = state_->open_current();
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    a.filter.reset();
    a.filter_workers.clear();
    a.scan_cache = {};
    return;
  }
  // When compiling throws, the assignment does not happen and the old filter stays with its
  // workers and cache. After success both must go, as they were made from the old text.
  a.filter = state_->compile(text, a.cursor);
  a.filter_workers.clear();
  a.scan_cache = {};
}

std::string Engine::filter() const {
  const Area& a = state_->current();
  return a.filter ? a.filter->text : std::string();
}

bool Engine::eof() const {
  const Area& a = state_->current();
  return !a.open() || a.cursor.eof;
}

bool Engine::bof() const {
  const Area& a = state_->current();
  return !a.open() || a.cursor.bof;
}

std::uint32_t Engine::recno() const {
  const Area& a = state_->current();
  return a.open() ? a.cursor.recno : 0;
}

std::uint32_t Engine::reccount() const {
  const Area& a = state_->current();
  return a.open() ? a.cursor.table->record_count() : 0;
}

bool Engine::deleted() const {
  const Area& a = state_->current();
  return a.cursor.on_record() && a.cursor.table->deleted(a.cursor.recno);
}

}  // namespace tarnix::table
