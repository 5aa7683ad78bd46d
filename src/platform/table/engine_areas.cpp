// Work areas: selecting, opening and closing tables, binding expression texts.
#include <cctype>

#include "platform/runtime_error.h"
#include "platform/table/engine_state.h"
#include "platform/text.h"

namespace tarnix::table {

namespace {

// "dir/tarnix.dbf" -> "dir/tarnix": the memo file is found beside the table.
std::string without_extension(std::string_view name) {
  // The last separator decides whether a dot belongs to the file name: "data.v1/tarnix" is left
  // whole, because its dot lies in the directory part.
  const auto cut = name.find_last_of("/\\:");
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos && (cut == std::string_view::npos || dot > cut))
    name = name.substr(0, dot);
  return std::string(name);
}

// "dir/tarnix.dbf" gives "TARNIX". Upper case matters because find_alias() compares exactly and
// select() converts its argument to upper case.
std::string base_name(std::string_view name) {
  const std::string stem = without_extension(name);
  const auto cut = stem.find_last_of("/\\:");
  return text::upper(cut == std::string::npos ? stem : stem.substr(cut + 1));
}

// ".DBT", or ".dbt" beside a table named with a lower-case extension.
std::string_view memo_extension(std::string_view name) {
  const std::string stem = without_extension(name);
  // A stem shorter than the name means there was an extension, and also that name is not empty, so
  // back() is valid. The last letter decides: "tarnix.dbf" gives ".dbt", while plain "tarnix"
  // gives ".DBT".
  const bool lower =
      stem.size() < name.size() && std::islower(static_cast<unsigned char>(name.back()));
  return lower ? ".dbt" : ".DBT";
}

}  // namespace

void database_required() {
  throw RuntimeError(ErrorKind::Database, "database required");
}

// With an index the positions run over its entries, without one over the table's records, so this
// is the bound for the positions given to recno_at().
std::uint32_t Area::count() const {
  if (!open()) return 0;
  return index ? index->size() : cursor.table->record_count();
}

// Positions count from 0 and record numbers from 1, so without an index position 0 is record 1.
std::uint32_t Area::recno_at(std::uint32_t at) const {
  if (!index) return at + 1;
  const std::uint32_t recno = index->recno(at);
  // The number comes from the index file, and DbfTable::record() does no range check of its own: a
  // 0 or a number past the last record would address bytes outside the records.
  if (recno < 1 || recno > cursor.table->record_count()) {
    index->check();  // an index cut short on disk reads as zeros: say so, not "corrupted"
    throw IndexDamaged(index_shown_path);
  }
  return recno;
}

void Area::close() {
  filter.reset();
  filter_workers.clear();
  scan_cache = {};
  index.reset();
  index_key.reset();
  // The cursor is overwritten in place and keeps its address, which matters because compiled
  // expressions hold a pointer to it through their BindContext.
  cursor = detail::Cursor{};
  alias.clear();
  pos_known = false;
}

// Areas are created on first use and held by pointer. The number indexes the array unchecked, so
// callers must keep it within 1 to area_count, as select() does.
Area& Engine::State::area(int number) {
  auto& slot = areas[static_cast<std::size_t>(number)];
  if (!slot) slot = std::make_unique<Area>();
  return *slot;
}

// A table or index that another program cut short since the last step is an error here,
// before the pointer moves on.
Area& Engine::State::open_current() {
  Area& a = current();
  if (!a.open()) database_required();
  a.cursor.table->check();
  if (a.index) a.index->check();
  return a;
}

// Leaves the index unchecked, unlike open_current(). The callers that replace the index use this
// one, so an index cut short on disk does not stop its own replacement.
Area& Engine::State::open_current_table() {
  Area& a = current();
  if (!a.open()) database_required();
  a.cursor.table->check();
  return a;
}

// Aliases of open tables come first, so a table opened as "B" in area 5 wins over the letter B for
// area 2. The name must already be in upper case. A letter finds its area even when no table is
// open there.
Area* Engine::State::find_alias(std::string_view name) {
  for (int n = 1; n <= area_count; ++n)
    if (areas[static_cast<std::size_t>(n)] && areas[static_cast<std::size_t>(n)]->open() &&
        areas[static_cast<std::size_t>(n)]->alias == name)
      return areas[static_cast<std::size_t>(n)].get();
  // The letters A to J name areas 1 to 10.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'J') return &area(name[0] - 'A' + 1);
  return nullptr;
}

// The context stores addresses of the cursor, the variables and the exact setting, and its alias
// lookup captures this. The State must therefore outlive the expressions bound with it.
detail::BindContext Engine::State::bind(detail::Cursor& cursor) {
  detail::BindContext context;
  context.current = &cursor;
  context.alias = [this](std::string_view name) -> detail::Cursor* {
    Area* a = find_alias(name);
    return a ? &a->cursor : nullptr;
  };
  context.vars = &vars;
  context.exact = &exact;
  return context;
}

// The cursor is a parameter so that an index build can bind its key to a cursor other than the
// area's own.
std::unique_ptr<detail::CompiledExpression> Engine::State::compile(std::string_view text,
                                                                   detail::Cursor& cursor) {
  auto compiled = std::make_unique<detail::CompiledExpression>();
  compiled->context = bind(cursor);
  compiled->text = std::string(text);
  // Parsing works on the expression's own copy of the text, so anything in the tree that refers to
  // the text does not depend on the caller's buffer.
  compiled->root = detail::parse_expression(compiled->text, compiled->context);
  return compiled;
}

ResolvedFile resolve_as_given(std::string_view name, std::string_view ext) {
  std::string path(name);
  const auto cut = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) path += ext;
  return {path, path};
}

Engine::Engine(FileResolver resolver) : state_(std::make_unique<State>()) {
  state_->resolver = resolver ? std::move(resolver) : FileResolver(resolve_as_given);
}

Engine::~Engine() = default;
MemoryVariables& Engine::vars() {
  return state_->vars;
}
const MemoryVariables& Engine::vars() const {
  return state_->vars;
}

ResolvedFile Engine::resolve(std::string_view name, std::string_view ext) const {
  return state_->resolver(name, ext);
}

void Engine::select(int number) {
  if (number == 0) {
    for (number = 1; number < area_count && state_->area(number).open(); ++number) {
    }
  }
  // The range is checked before the selection changes, so a refused number leaves the old area
  // selected.
  if (number < 1 || number > area_count) throw RuntimeError(ErrorKind::Misc, "RUN error", "SELECT");
  state_->selected = number;
}

void Engine::select(std::string_view alias) {
  const std::string name = text::upper(alias);
  Area* a = state_->find_alias(name);
  if (!a) throw RuntimeError(ErrorKind::Undefined, "undefined identifier", "SELECT", name);
  // find_alias() returns only the area, so its number is found by comparing addresses.
  for (int n = 1; n <= area_count; ++n)
    if (state_->areas[static_cast<std::size_t>(n)].get() == a) state_->selected = n;
}

int Engine::selected() const {
  return state_->selected;
}

void Engine::use(std::string_view file, std::string_view alias) {
  Area& a = state_->current();
  // The old table goes before the new one is opened: if the open fails, the area stays closed.
  a.close();
  if (file.empty()) return;
  const ResolvedFile dbf = resolve(file, ".DBF");
  // The extension is removed first so that the resolver adds the memo's: "dir/tarnix.dbf" becomes
  // "dir/tarnix" and then, with the default resolver, "dir/tarnix.dbt".
  const ResolvedFile dbt = resolve(without_extension(file), memo_extension(file));
  a.cursor.table = std::make_shared<DbfTable>(
      TableFiles{dbf.host_path, dbf.shown_path, dbt.host_path, dbt.shown_path});
  // The alias is set only once the table is open, so a failed open leaves none behind. go_top()
  // comes last because it needs the open table.
  a.alias = alias.empty() ? base_name(file) : text::upper(alias);
  go_top();
}

bool Engine::is_open() const {
  return state_->current().open();
}
std::string Engine::alias() const {
  return state_->current().alias;
}
void Engine::close_area() {
  state_->current().close();
}

void Engine::close_all() {
  // The areas are emptied but not destroyed, so pointers to their cursors stay valid.
  for (auto& a : state_->areas)
    if (a) a->close();
  state_->selected = 1;
}

std::vector<FieldInfo> Engine::fields() const {
  std::vector<FieldInfo> result;
  const Area& a = state_->current();
  if (!a.open()) return result;
  for (const Field& f : a.cursor.table->fields())
    result.push_back({f.name, f.type, f.width, f.decimals});
  return result;
}

Value Engine::field(std::string_view name) const {
  const Area& a = state_->current();
  if (!a.open()) database_required();
  // Only the first ten characters count, the length of a dBASE field name: "customer_number" looks
  // for "CUSTOMER_N".
  const std::string key = text::upper(name.substr(0, 10));
  const int index = a.cursor.table->field_index(key);
  if (index < 0) throw RuntimeError(ErrorKind::Undefined, "undefined identifier", "", key);
  const Field& f = a.cursor.table->fields()[static_cast<std::size_t>(index)];
  if (!a.cursor.on_record()) return DbfTable::blank_value(f);
  Value value = a.cursor.table->value(a.cursor.recno, f);
  a.cursor.table->check();  // a value read from a file cut short is not given out
  return value;
}

Expression Engine::compile(std::string_view text) {
  // The expression is tied to the cursor of the area selected now; selecting another area later
  // does not redirect it.
  std::shared_ptr<detail::CompiledExpression> compiled =
      state_->compile(text, state_->current().cursor);
  return Expression(std::move(compiled));
}

Value Engine::evaluate(std::string_view text) {
  // The text is parsed anew on each call, so for repeated use it is cheaper to keep the result of
  // compile().
  return compile(text).evaluate();
}

void Engine::save_vars(std::string_view file, std::string_view mask) {
  const ResolvedFile f = resolve(file, ".MEM");
  state_->vars.save(f.host_path, mask, f.shown_path);
}

void Engine::restore_vars(std::string_view file, std::string_view mask) {
  const ResolvedFile f = resolve(file, ".MEM");
  state_->vars.restore(f.host_path, f.shown_path, mask);
}

}  // namespace tarnix::table
