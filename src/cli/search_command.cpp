/*
 * Picks products from the table and prints them as table rows or JSON objects. Bare words become
 * one query, answered from a catalog of the table's files, while an option leads to an index seek
 * or a filtered walk on the session's engine. Both ways share a Printer, which is created before
 * the first product, given one record at a time and finished after the last. The option searches
 * move the engine's current record, and the Printer reads whatever record is current; only query
 * hits in table form are printed by record number, without the engine.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/product_json.h"
#include "cli/record_values.h"
#include "cli/search_rows.h"
#include "host/process_environment.h"
#include "marks/mark_store.h"
#include "platform/screen/cp437.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "query/catalog.h"
#include "query/search.h"
#include "query/user_data.h"

namespace tarnix::cli {
namespace {

// Pairs an option with the index that answers it. search_command walks both arrays to count the
// options given and to dispatch them, but its list of options barred beside a query and its usage
// message are written out by hand and must be kept in step.
struct TextSearch {
  std::string_view option;
  std::string_view index;
};

constexpr TextSearch prefix_searches[] = {
    {"--name", "NAME"}, {"--vendor", "VENDOR"}, {"--type", "TYPE"}, {"--file", "LIBNAME"}};
constexpr TextSearch date_searches[] = {{"--since", "RELDATE"}, {"--changed", "ADDDATE"}};

// The columns of the table output, each as wide as its field (dates in ISO form), padded in
// code page 437 (one column a byte) before conversion to UTF-8.
struct Column {
  std::string_view field;
  std::string_view heading;
};
constexpr Column columns[] = {{"CATNAME", "FILE"}, {"NAME", "NAME"},        {"VENDOR", "VENDOR"},
                              {"TYPE", "TYPE"},    {"RELDATE", "RELEASED"}, {"DISKNUM", "DISK"}};

// The heading is the least width: a DISKNUM field 3 wide still gets 4 columns for DISK. A date
// takes 10, as in 1993-05-01, whatever its stored width. A field the table lacks leaves the
// heading's width.
std::size_t column_width(const table::Engine& engine, const Column& column) {
  std::size_t width = column.heading.size();
  for (const table::FieldInfo& field : engine.fields()) {
    if (field.name != column.field) continue;
    const std::size_t shown = field.type == 'D' ? 10 : static_cast<std::size_t>(field.width);
    width = std::max(width, shown);
  }
  return width;
}

// Writes the heading and the rows, or JSON objects, to one Output. In JSON mode the constructor
// leaves `widths_` and `fields_` empty, so the print that takes a table must be called in table
// mode only.
class Printer {
 public:
  Printer(Session& session, bool json) : json_(json) {
    if (json_) {
      json_objects_.emplace(session.run(), session.home());
      return;
    }
    table::Engine& engine = session.run().engine;
    std::string heading;
    const std::vector<table::FieldInfo> fields = engine.fields();
    for (const Column& column : columns) {
      widths_.push_back(column_width(engine, column));
      heading += text::pad(std::string(column.heading), widths_.back()) + "  ";
      const auto found = std::find_if(fields.begin(), fields.end(), [&](const table::FieldInfo& f) {
        return f.name == column.field;
      });
      // A field the table lacks still gets an entry, so `fields_`, `widths_` and `columns` keep
      // the same positions; its column prints blank.
      fields_.push_back(found == fields.end() ? std::nullopt : std::optional(*found));
    }
    out_.line(text::trim_right(heading));
  }
  void print(const table::Engine& engine) {
    if (json_) {
      json_objects_->append(out_.buffer());
      out_.line("");
      return;
    }
    std::string line;
    for (std::size_t i = 0; i < std::size(columns); ++i) {
      line += text::pad(fields_[i] ? field_cp437(engine, *fields_[i]) : std::string(), widths_[i]) +
              "  ";
    }
    out_.line(screen::cp437_to_utf8(text::trim_right(line), false));
  }
  // The same row for a record of `table`, built from its bytes without the engine.
  void print(const table::DbfTable& table, std::uint32_t recno) {
    // Built at the first row, when the table is known. SearchRows keeps a reference to that table,
    // so later calls must pass the same one and it must stay alive until the last row.
    if (!rows_) {
      std::vector<std::string_view> names;
      for (const Column& column : columns) names.push_back(column.field);
      rows_.emplace(table, names, widths_);
    }
    out_.line(screen::cp437_to_utf8(rows_->row(recno), false));
  }
  void finish() { out_.finish(); }

 private:
  bool json_;
  std::optional<SearchRows> rows_;
  std::optional<ProductJson> json_objects_;
  std::vector<std::size_t> widths_;
  std::vector<std::optional<table::FieldInfo>> fields_;  // of each column, found once
  Output out_;
};

// Products whose key begins with the text, in index order, as the look-ups find them.
void prefix_search(Session& session, const TextSearch& search, const std::string& text,
                   Printer& printer) {
  table::Engine& engine = session.run().engine;
  // The index keys are compared byte by byte, so the typed text is first brought to their code
  // page and to capitals.
  const std::string wanted = text::trimmed_upper(screen::utf8_to_cp437(text));
  session.guarded([&] {
    engine.set_index(search.index);
    // Compiling the index's own key expression lets the loop test the very value the index is
    // sorted by. It needs the index set first, and is compiled once but evaluated for each record.
    table::Expression key = engine.compile(engine.index_key());
    engine.seek(table::Value::text(wanted));
    for (; !engine.eof(); engine.skip(1)) {
      // Keys with the same beginning lie next to each other, so the first one that differs ends
      // the search: DOO prints DOOM and DOOM II and stops at DUKE.
      if (!key.evaluate().as_text().starts_with(wanted)) break;
      printer.print(engine);
    }
  });
}

// Products dated on or after the date, in date order.
void date_search(Session& session, const TextSearch& search, const std::string& text,
                 Printer& printer) {
  const auto date = parse_user_date(text);
  if (!date) throw UsageError{"give the date as YYYY-MM-DD or MM/DD/YY"};
  table::Engine& engine = session.run().engine;
  session.guarded([&] {
    engine.set_index(search.index);
    // With soft seek a date that no product has lands on the next later one: 1993-05-01 may start
    // at 1993-05-03. It is switched off again at once, so that it does not stay on for later seeks
    // on the same engine.
    engine.set_softseek(true);
    engine.seek(table::Value::date(*date));
    engine.set_softseek(false);
    for (; !engine.eof(); engine.skip(1)) printer.print(engine);
  });
}

// Products whose text fields contain the text, in record order, through the free-text filter.
void text_search(Session& session, const std::string& text, Printer& printer) {
  startup::ProgramRun& run = session.run();
  const std::string wanted = text::trimmed_upper(screen::utf8_to_cp437(text));
  if (wanted.empty()) throw UsageError{"give a text to search for"};
  // The filter expression reads this variable by its name, so it has to be set before the filter
  // is.
  run.set_text("TEXT", wanted);
  session.guarded([&] {
    run.engine.set_index("");
    // The fields are joined and put in capitals (`uppe` is xBase's four-letter short form of
    // upper) because `wanted` is in capitals too and `$` tells the cases apart.
    run.engine.set_filter(
        "text$uppe(name+vendor+phones+catname+address1+address2+address3+price+type+descriptio+"
        "advert)");
    // Going to the top comes after setting the filter, because in xBase a filter does not move the
    // current record by itself.
    for (run.engine.go_top(); !run.engine.eof(); run.engine.skip(1)) printer.print(run.engine);
    run.engine.set_filter("");
  });
}

// Tells whether a term asks about installed or favourite products, so that other queries are
// spared the work of gathering those marks.
bool needs_marks(const query::Query& parsed) {
  for (const query::Term& term : parsed.terms) {
    if (term.kind == query::TermKind::Installed || term.kind == query::TermKind::Favourite) {
      return true;
    }
  }
  return false;
}

// Products that match the query, best first. When nothing matches as typed and the answer
// allows one typing error, a line says so before them (on standard error with --json).
void query_search(Session& session, const std::string& text, bool json) {
  const query::Query parsed = query::parse(screen::utf8_to_cp437(text));
  if (!parsed.problems.empty()) {
    throw UsageError{"cannot read " + parsed.problems.front() +
                     " (year:1993, year:1990..1994, disk:12, name:WORD ...)"};
  }
  if (parsed.empty()) throw UsageError{"give a text to search for"};
  startup::ProgramRun& run = session.run();
  table::Engine& engine = run.engine;
  session.guarded([&] {
    const table::ResolvedFile dbf = engine.resolve(run.text("DATABASE"), ".DBF");
    const table::ResolvedFile dbt = engine.resolve(run.text("DATABASE"), ".DBT");
    // The catalog is given resolved file paths, not the engine's work area. Its hits carry record
    // numbers, which serve both its own table and the engine.
    const query::Catalog catalog(
        table::TableFiles{dbf.host_path, dbf.shown_path, dbt.host_path, dbt.shown_path},
        engine.resolve("NAME", ".NTX").host_path);
    query::Marks marks;
    if (needs_marks(parsed)) {
      marks.installed = query::installed_products(session.home(), catalog);
      const marks::MarkStore store = marks::pick_mark_store(
          run.environment.user_data_folder(), dbf.host_path, marks::library_names(catalog));
      if (!store.notice.empty()) std::fprintf(stderr, "tarnix: %s\n", store.notice.c_str());
      if (!store.folder.empty()) {
        const query::UserData user(store.folder);
        if (!user.notice().empty()) std::fprintf(stderr, "tarnix: %s\n", user.notice().c_str());
        marks.favourites = user.favourites();
      }
    }
    const query::Results results = query::search(catalog, parsed, marks);
    constexpr const char* typo_line = "No exact match; within one typing error:";
    if (results.typo_tolerant && !results.hits.empty()) {
      if (json) {
        std::fprintf(stderr, "%s\n", typo_line);
      } else {
        std::printf("%s\n", typo_line);
        // Flushed here so that the line stands ahead of the rows, whatever buffer the Printer's
        // Output uses. The Printer is created only afterwards because its constructor already
        // writes the heading.
        std::fflush(stdout);
      }
    }
    Printer out(session, json);
    // The hits set the order and go_to finds each by record number, so no index needs to be in
    // control.
    engine.set_index("");
    for (const query::Hit& hit : results.hits) {
      if (!json) {
        out.print(catalog.table(), hit.recno);
        continue;
      }
      engine.go_to(hit.recno);
      out.print(engine);
    }
    out.finish();
  });
}

}  // namespace

void search_command(Session& session, const Arguments& args) {
  if (!args.words().empty()) {
    for (const auto& option :
         {"--name", "--vendor", "--type", "--file", "--since", "--changed", "--text"}) {
      if (args.value(option)) throw UsageError{"give either a query or one of the options"};
    }
    std::string text;
    // The words are joined by single blanks, so doom and year:1993 given as two arguments are
    // parsed as "doom year:1993".
    for (const std::string& word : args.words()) text += (text.empty() ? "" : " ") + word;
    return query_search(session, text, args.flag("--json"));
  }
  // Counting first makes sure that just one of the searches below runs: --name with --since counts
  // 2 and is refused, and no option at all counts 0.
  int chosen = 0;
  for (const TextSearch& s : prefix_searches) chosen += args.value(std::string(s.option)) ? 1 : 0;
  for (const TextSearch& s : date_searches) chosen += args.value(std::string(s.option)) ? 1 : 0;
  chosen += args.value("--text") ? 1 : 0;
  if (chosen != 1)
    throw UsageError{
        "give exactly one of --name, --vendor, --type, --file, "
        "--since, --changed, --text"};
  Printer printer(session, args.flag("--json"));
  for (const TextSearch& s : prefix_searches) {
    if (auto text = args.value(std::string(s.option))) prefix_search(session, s, *text, printer);
  }
  for (const TextSearch& s : date_searches) {
    if (auto text = args.value(std::string(s.option))) date_search(session, s, *text, printer);
  }
  if (auto text = args.value("--text")) text_search(session, *text, printer);
  printer.finish();
}

}  // namespace tarnix::cli
