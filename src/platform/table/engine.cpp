/*
 * Keeps an engine's file resolver, memory variables and selected area number in one private State.
 * File names pass through the resolver, and save_vars() and restore_vars() hand the resulting
 * paths to the memory variables. The state queries answer as for an area without a table: not
 * open, no records, and at both ends at once. Operations that need table data end in
 * unavailable(), which throws the "database required" error.
 */
#include "platform/table/engine.h"

#include "platform/runtime_error.h"

namespace tarnix::table {

// Placeholder bodies while the work areas are being written.
struct Engine::State {
  FileResolver resolver;
  MemoryVariables vars;
  int selected = 1;
};

namespace {
// Being noreturn, it can be the whole body of a function that returns a value, such as seek() or
// field().
[[noreturn]] void unavailable() {
  throw RuntimeError(ErrorKind::Database, "database required");
}
}  // namespace

ResolvedFile resolve_as_given(std::string_view name, std::string_view ext) {
  std::string path(name);
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot counts as the start of an extension only after the last slash. With ".DBF", "a.b/TARNIX"
  // becomes "a.b/TARNIX.DBF", while "a/name.ntx" stays as it is.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ext;
  return {path, path};
}

Engine::Engine(FileResolver resolver) : state_(std::make_unique<State>()) {
  // An empty std::function throws when called, so the default is put in here and resolve() can
  // call the resolver without a test.
  state_->resolver = resolver ? std::move(resolver) : FileResolver(resolve_as_given);
}
Engine::~Engine() = default;
MemoryVariables& Engine::vars() { return state_->vars; }
const MemoryVariables& Engine::vars() const { return state_->vars; }
ResolvedFile Engine::resolve(std::string_view name, std::string_view ext) const {
  return state_->resolver(name, ext);
}
void Engine::select(int area) { state_->selected = area; }
void Engine::select(std::string_view) { unavailable(); }
int Engine::selected() const { return state_->selected; }
void Engine::use(std::string_view, std::string_view) { unavailable(); }
bool Engine::is_open() const { return false; }
std::string Engine::alias() const { return {}; }
void Engine::close_area() {}
void Engine::close_all() { state_->selected = 1; }
void Engine::index_on(std::string_view, std::string_view, IndexProgress) { unavailable(); }
void Engine::set_index(std::string_view) { unavailable(); }
std::string Engine::index_key() const { return {}; }
bool Engine::index_matches_table(std::string_view) const { return false; }
void Engine::go_top() { unavailable(); }
void Engine::go_bottom() { unavailable(); }
void Engine::skip(long) { unavailable(); }
void Engine::go_to(std::uint32_t) { unavailable(); }
bool Engine::seek(const Value&) { unavailable(); }
bool Engine::found() const { return false; }
void Engine::set_softseek(bool) {}
bool Engine::softseek() const { return false; }
void Engine::set_exact(bool) {}
bool Engine::exact() const { return false; }
void Engine::set_filter(std::string_view) { unavailable(); }
std::string Engine::filter() const { return {}; }
bool Engine::eof() const { return true; }
bool Engine::bof() const { return true; }
std::uint32_t Engine::recno() const { return 1; }
std::uint32_t Engine::reccount() const { return 0; }
bool Engine::deleted() const { return false; }
Value Engine::field(std::string_view) const { unavailable(); }
std::vector<FieldInfo> Engine::fields() const { return {}; }
Value Engine::evaluate(std::string_view) { unavailable(); }
Expression Engine::compile(std::string_view) { unavailable(); }
void Engine::copy_to_text(std::string_view, CopyFormat, char) { unavailable(); }
void Engine::save_vars(std::string_view file, std::string_view mask) {
  // The host path is used for the file itself; the shown path goes along for error messages.
  const ResolvedFile f = resolve(file, ".MEM");
  state_->vars.save(f.host_path, mask, f.shown_path);
}
void Engine::restore_vars(std::string_view file) {
  const ResolvedFile f = resolve(file, ".MEM");
  state_->vars.restore(f.host_path, f.shown_path);
}

Expression::Expression(std::shared_ptr<detail::CompiledExpression> compiled)
    : compiled_(std::move(compiled)) {}
Value Expression::evaluate() const { unavailable(); }
bool Expression::test() const { unavailable(); }
const std::string& Expression::text() const {
  // The function returns a reference, so the string must outlive the call; a static one does.
  static const std::string none;
  return none;
}

}  // namespace tarnix::table
