#include "edition/record_changes.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "edition/edition_file.h"
#include "edition/field_values.h"
#include "operations/operation.h"
#include "platform/runtime_error.h"
#include "platform/table/index_file.h"
#include "platform/table/mapped_file.h"
#include "platform/table/record_writer.h"
#include "platform/text.h"
#include "program/program_run.h"
#include "startup/edition.h"
#include "startup/standard_indexes.h"

namespace tarnix::edition {

namespace {

constexpr int product_area = 1;

// The product table's area selected while a change is made, the caller's area again after.
class ProductArea {
 public:
  explicit ProductArea(table::Engine& engine) : engine_(engine) {
    previous_ = engine_.alias();
    engine_.select(product_area);
  }
  ~ProductArea() {
    try {
      if (!previous_.empty() && previous_ != engine_.alias()) engine_.select(previous_);
    } catch (...) {
      // The caller's area closed meanwhile: the product table stays selected.
    }
  }
  ProductArea(const ProductArea&) = delete;
  ProductArea& operator=(const ProductArea&) = delete;

 private:
  table::Engine& engine_;
  std::string previous_;
};

std::string catname_at(table::Engine& engine, std::uint32_t recno) {
  engine.go_to(recno);
  return text::trimmed_upper(engine.field("CATNAME").as_text());
}

// The record whose CATNAME is `name` (any case, blanks trimmed), deleted or not, other than
// `skip`; 0 for none. Every record is looked at.
std::uint32_t scan_catname(table::Engine& engine, const std::string& wanted, std::uint32_t skip) {
  for (std::uint32_t recno = 1; recno <= engine.reccount(); ++recno)
    if (recno != skip && catname_at(engine, recno) == wanted) return recno;
  return 0;
}

// The product to change: the LIBNAME index finds an upper-case name at once; a name stored
// otherwise is looked for record by record. Leaves index NAME in control.
std::uint32_t find_catname(table::Engine& engine, std::string_view name) {
  const std::string wanted = text::trimmed_upper(name);
  if (wanted.empty()) return 0;
  std::uint32_t found = 0;
  try {
    engine.set_index("LIBNAME");
    if (engine.seek(table::Value::text(wanted)) &&
        text::trimmed_upper(engine.field("CATNAME").as_text()) == wanted)
      found = engine.recno();
    engine.set_index("NAME");
  } catch (const RuntimeError&) {
    // No sound index: the scan below finds it.
  }
  return found != 0 ? found : scan_catname(engine, wanted, 0);
}

table::TableFiles product_files(table::Engine& engine) {
  const auto dbf = engine.resolve(startup::edition::database, ".DBF");
  const auto dbt = engine.resolve(startup::edition::database, ".DBT");
  return {dbf.host_path, dbf.shown_path, dbt.host_path, dbt.shown_path};
}

ChangeOutcome failed(ChangeFailure failure, std::string field = {}, std::string cause = {}) {
  ChangeOutcome outcome;
  outcome.failure = failure;
  outcome.field = std::move(field);
  outcome.cause = std::move(cause);
  return outcome;
}

struct Checked {
  std::vector<table::FieldChange> changes;
  std::string catname;  // the new CATNAME when one is set
};

std::optional<ChangeOutcome> check_values(table::Engine& engine, const EditRequest& request,
                                          std::uint32_t recno, Checked& checked) {
  const auto fields = engine.fields();
  for (const auto& value : request.values) {
    const std::string name = text::trimmed_upper(value.field);
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const table::FieldInfo& f) { return f.name == name; });
    if (field == fields.end()) return failed(ChangeFailure::unknown_field, name);
    // A library file name is kept in upper case, as the record screen's picture types it: the
    // LIBNAME index finds no other.
    CheckedValue result =
        check_value(*field, name == "CATNAME" ? text::upper(value.typed) : value.typed);
    if (!result.stored) return failed(ChangeFailure::refused_value, name, result.refusal);
    if (name == "CATNAME") {
      const std::string catname = text::trim_right(*result.stored);
      if (const std::string why = catname_refusal(catname); !why.empty())
        return failed(ChangeFailure::refused_value, name, why);
      if (scan_catname(engine, catname, recno) != 0)
        return failed(ChangeFailure::duplicate_name, name, catname);
      checked.catname = catname;
    }
    checked.changes.push_back({name, std::move(*result.stored)});
  }
  return std::nullopt;
}

// The field each of the six indexes reads (LIBNAME reads CATNAME; the others their own name).
std::string key_field(std::string_view index_file) {
  return index_file == "LIBNAME" ? std::string("CATNAME") : std::string(index_file);
}

bool changes_field(const std::vector<table::FieldChange>& changes, const std::string& field) {
  return std::any_of(changes.begin(), changes.end(),
                     [&](const table::FieldChange& change) { return change.field == field; });
}

table::TableStamp table_stamp(startup::ProgramRun& run, std::uint32_t records) {
  table::TableStamp stamp;
  stamp.records = records;
  (void)table::file_stamp(product_files(run.engine).host_path, stamp.size, stamp.mtime_ns);
  return stamp;
}

// The indexes whose keys a change did not move, and that matched the table before it, match it
// after: their headers take the table's new fingerprint instead of a rebuild.
void restamp_indexes(startup::ProgramRun& run, const std::vector<table::FieldChange>& changed,
                     const table::TableStamp& before, const table::TableStamp& after) {
  for (const auto& step : startup::standard_indexes()) {
    if (changes_field(changed, key_field(step.file))) continue;
    const auto file = run.engine.resolve(step.file, ".NTX");
    (void)table::restamp_index(file.host_path, file.shown_path, before, after);
  }
}

// The table opened again in its area; only the indexes that no longer match it are rebuilt,
// on the keys they had, together (NAME.NTX last when it is one of them).
void reopen_product_table(startup::ProgramRun& run) {
  run.engine.use(startup::edition::database, "DBUTIL");
  const auto steps = startup::standard_indexes();
  std::vector<std::string_view> files;
  for (const auto& step : steps) files.push_back(step.file);
  const std::vector<bool> matches = run.engine.index_headers_match_table(files);
  const std::vector<table::IndexJob> jobs = startup::standard_index_jobs(run, true);
  std::vector<table::IndexJob> stale;
  std::size_t visible_last = jobs.size();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (matches[i]) continue;
    if (i == startup::visible_last_job()) visible_last = stale.size();
    stale.push_back(jobs[i]);
  }
  if (!stale.empty()) run.engine.index_together(stale, visible_last);
  run.engine.set_index("NAME");
}

// Opens the writer (finishing a change interrupted before); a refusal of the system becomes
// the outcome `read_only`.
std::optional<table::RecordWriter> open_writer(startup::ProgramRun& run, ChangeOutcome& outcome) {
  try {
    return table::RecordWriter(product_files(run.engine));
  } catch (const RuntimeError& error) {
    if (error.kind != ErrorKind::Open) throw;
    outcome = failed(ChangeFailure::read_only, {}, std::strerror(error.os_error));
    return std::nullopt;
  }
}

void remember_fields(startup::ProgramRun& run, const std::string& old_name,
                     const Checked& checked) {
  const auto where = run.engine.resolve("EDITION", ".JSON");
  EditionFile file = read_edition_file(where.host_path, where.shown_path);
  const std::string name = checked.catname.empty() ? old_name : checked.catname;
  std::set<std::string> fields;
  if (auto found = file.changed.find(old_name); found != file.changed.end()) {
    fields = std::move(found->second);
    file.changed.erase(found);
  }
  for (const auto& change : checked.changes) fields.insert(change.field);
  file.changed[name] = std::move(fields);
  write_edition_file(where.host_path, where.shown_path, file);
}

// Makes the change with the table closed in the engine, then opens it again. `kept`: the
// record count stays and only the fields `changed` may differ, so the indexes of the other
// fields are restamped instead of rebuilt; null when records come or go (every index rebuilt).
// EDITION.JSON keeps the changed fields of the products still in the table only.
void forget_packed_products(startup::ProgramRun& run) {
  const auto where = run.engine.resolve("EDITION", ".JSON");
  EditionFile file = read_edition_file(where.host_path, where.shown_path);
  if (file.changed.empty()) return;
  std::set<std::string> present;
  for (std::uint32_t recno = 1; recno <= run.engine.reccount(); ++recno)
    present.insert(catname_at(run.engine, recno));
  const auto before = file.changed.size();
  std::erase_if(file.changed, [&](const auto& entry) { return !present.contains(entry.first); });
  if (file.changed.size() != before) write_edition_file(where.host_path, where.shown_path, file);
}

template <class Change>
ChangeOutcome change_table(startup::ProgramRun& run, ChangeOutcome outcome,
                           const std::vector<table::FieldChange>* kept, Change&& change) {
  auto writer = open_writer(run, outcome);
  if (!writer) return outcome;
  const std::uint32_t records = run.engine.reccount();
  const table::TableStamp before = table_stamp(run, records);
  run.engine.close_area();
  try {
    change(*writer, outcome);
  } catch (...) {
    reopen_product_table(run);
    throw;
  }
  if (kept != nullptr) restamp_indexes(run, *kept, before, table_stamp(run, records));
  reopen_product_table(run);
  return outcome;
}

ChangeOutcome set_mark(startup::ProgramRun& run, const EditRequest& request, bool deleted) {
  ProductArea area(run.engine);
  ChangeOutcome outcome;
  outcome.recno = find_catname(run.engine, request.catname);
  if (outcome.recno == 0)
    return failed(ChangeFailure::not_found, {}, text::trimmed_upper(request.catname));
  static const std::vector<table::FieldChange> no_field;
  return change_table(run, outcome, &no_field,
                      [&](table::RecordWriter& writer, ChangeOutcome& done) {
                        writer.set_deleted(done.recno, deleted);
                      });
}

}  // namespace

ChangeOutcome edit_product(startup::ProgramRun& run, const EditRequest& request) {
  operations::announce(run, "edit");
  ProductArea area(run.engine);
  ChangeOutcome outcome;
  outcome.recno = find_catname(run.engine, request.catname);
  if (outcome.recno == 0)
    return failed(ChangeFailure::not_found, {}, text::trimmed_upper(request.catname));
  Checked checked;
  if (auto refused = check_values(run.engine, request, outcome.recno, checked)) return *refused;
  const std::string old_name = catname_at(run.engine, outcome.recno);
  return change_table(run, outcome, &checked.changes,
                      [&](table::RecordWriter& writer, ChangeOutcome& done) {
                        remember_fields(run, old_name, checked);
                        writer.replace(done.recno, checked.changes);
                      });
}

ChangeOutcome add_product(startup::ProgramRun& run, const EditRequest& request) {
  operations::announce(run, "add");
  ProductArea area(run.engine);
  Checked checked;
  if (auto refused = check_values(run.engine, request, 0, checked)) return *refused;
  if (checked.catname.empty()) return failed(ChangeFailure::no_name, "CATNAME");
  return change_table(run, ChangeOutcome{}, nullptr,
                      [&](table::RecordWriter& writer, ChangeOutcome& done) {
                        remember_fields(run, checked.catname, checked);
                        done.recno = writer.append(checked.changes);
                      });
}

ChangeOutcome discard_product(startup::ProgramRun& run, const EditRequest& request) {
  operations::announce(run, "discard");
  return set_mark(run, request, true);
}

ChangeOutcome recall_product(startup::ProgramRun& run, const EditRequest& request) {
  operations::announce(run, "recall");
  return set_mark(run, request, false);
}

std::uint32_t products_marked(startup::ProgramRun& run) {
  ProductArea area(run.engine);
  std::uint32_t marked = 0;
  for (std::uint32_t recno = 1; recno <= run.engine.reccount(); ++recno) {
    run.engine.go_to(recno);
    marked += run.engine.deleted();
  }
  return marked;
}

ChangeOutcome pack_products(startup::ProgramRun& run) {
  operations::announce(run, "pack");
  ProductArea area(run.engine);
  ChangeOutcome outcome = change_table(
      run, ChangeOutcome{}, nullptr,
      [&](table::RecordWriter& writer, ChangeOutcome& done) { done.removed = writer.pack(); });
  if (outcome.ok() && outcome.removed > 0) forget_packed_products(run);
  return outcome;
}

std::string refusal_reason(const ChangeOutcome& outcome) {
  switch (*outcome.failure) {
    case ChangeFailure::not_found:
      return "no product has the library file name " + outcome.cause;
    case ChangeFailure::unknown_field:
      return "the product table has no field " + outcome.field;
    case ChangeFailure::refused_value:
      return "the value for " + outcome.field + " " + outcome.cause;
    case ChangeFailure::duplicate_name:
      return "another product has the library file name " + outcome.cause;
    case ChangeFailure::no_name:
      return "a new product needs a library file name";
    case ChangeFailure::read_only:
      break;
  }
  return "the edition cannot be changed: " + outcome.cause;
}

}  // namespace tarnix::edition
