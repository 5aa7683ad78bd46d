// The commands over the whole table: reindex, the reports menu's files, and the exports.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// The reports menu's files, each written by its operation; a report goes to `host_file`
// when one is given.
void write_report(Session& session, std::string_view kind, bool all,
                  const std::string& host_file = {}) {
  startup::ProgramRun& run = session.run();
  const operations::ReportRequest request{scope_of(all), host_file};
  session.guarded([&] {
    if (kind == "typelist") {
      operations::TypeReportRequest type_request;
      type_request.host_file = host_file;
      (void)operations::type_report(run, type_request);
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

// A report on standard output: written whole into the run's temporary folder first, as a
// report file is, then copied out, so a report that fails prints nothing.
void report_to_standard_output(Session& session, std::string_view kind, bool all) {
  const std::filesystem::path temporary = session.run().environment.temporary_folder() /
                                          ("tarnix-report-" + std::to_string(::getpid()) + ".txt");
  struct Removal {
    std::filesystem::path path;
    ~Removal() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } removal{temporary};
  write_report(session, kind, all, temporary.string());
  std::ifstream in(temporary, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) throw CommandFailed{"cannot read back the report", true};
  Output out;
  out.write(bytes);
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
  const std::optional<std::string> path = args.value("-o");
  if (!path) return write_report(session, kind, all);
  if (*path != "-") {
    refuse_edition_file(session, *path);
    return write_report(session, kind, all, *path);
  }
  report_to_standard_output(session, kind, all);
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
