// The commands over the whole table: reindex, the reports menu's files, and the exports.
#include <string>

#include "cli/commands.h"
#include "cli/edition_files.h"
#include "cli/output.h"
#include "cli/table_export.h"
#include "operations/reports.h"
#include "platform/table/engine.h"

namespace tarnix::cli {
namespace {

operations::ReportScope scope_of(bool all) {
  return all ? operations::ReportScope::all : operations::ReportScope::library;
}

// The reports menu's files, each written by its operation.
void write_report(Session& session, std::string_view kind, bool all) {
  startup::ProgramRun& run = session.run();
  const operations::ReportRequest request{scope_of(all)};
  session.guarded([&] {
    if (kind == "typelist") {
      (void)operations::type_report(run, {});
    } else if (kind == "disklist") {
      (void)operations::disk_report(run, request);
    } else if (kind == "col") {
      (void)operations::convert_columns(run, request);
    } else {
      (void)operations::convert_delimited(run, request);
    }
  });
}

// An export never replaces a file of the edition (the table it reads among them, the library's
// archives), nor takes the name of one in another letter case, which is the same file where case
// does not count.
void refuse_edition_file(Session& session, const std::string& path) {
  if (const auto reached = edition_file_reached(session, path))
    throw CommandFailed{"will not overwrite the edition's file " + reached->string()};
}

void export_records(Session& session, ExportFormat format, const std::string& path) {
  refuse_edition_file(session, path);
  startup::ProgramRun& run = session.run();
  Output out(path);
  session.guarded([&] {
    run.engine.select(1);
    export_table(run.engine, run.text("DATABASE"), format, out);
  });
  out.finish();
}

}  // namespace

void reindex_command(Session& session, const Arguments& args) {
  if (!args.words().empty()) throw UsageError{"unexpected " + args.words().front()};
  session.guarded([&] {
    session.run().engine.select(1);
    rebuild_indexes(session.run(), false);
  });
}

void report_command(Session& session, const Arguments& args) {
  const std::string kind = args.single_word("report: typelist or disklist");
  if (kind != "typelist" && kind != "disklist")
    throw UsageError{"the reports are typelist and disklist"};
  const bool all = args.flag("--all");
  if (all && kind == "typelist")
    throw UsageError{"typelist always lists every product with a library file"};
  write_report(session, kind, all);
}

void export_command(Session& session, const Arguments& args) {
  const std::string kind = args.single_word("format: col, del, csv or json");
  if (kind == "col" || kind == "del") {
    if (args.value("-o"))
      throw UsageError{"col and del are written to DATABASE.COL and DATABASE.DEL"};
    write_report(session, kind, args.flag("--all"));
    return;
  }
  if (kind != "csv" && kind != "json") throw UsageError{"the formats are col, del, csv and json"};
  if (args.flag("--all")) throw UsageError{"csv and json always hold every product"};
  export_records(session, kind == "json" ? ExportFormat::Json : ExportFormat::Csv,
                 args.value("-o").value_or(""));
}

}  // namespace tarnix::cli
