/*
 * Writes two text reports and two table copies from the product table, all through the run's one
 * engine, whose selected table, index, filter and position are shared state. Each operation first
 * selects the table and sets its filter. The reports then build and open the TEMP index, go to the
 * top, write through a ReportFile and finish it; the copies leave the output to the engine. The
 * type report has two routes to the same body, one from the table's own bytes and one record by
 * record through the engine.
 */
#include "operations/reports.h"

#include "host/dos.h"
#include "operations/description_wrapping.h"
#include "operations/operation.h"
#include "operations/report_file.h"
#include "operations/report_lines.h"
#include "operations/type_report_lines.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::operations {
namespace {

constexpr std::string_view kTypeFile = "TYPELIST.TXT";
constexpr std::string_view kDiskFile = "DISKLIST.TXT";
constexpr std::string_view kColumnsFile = "DATABASE.COL";
constexpr std::string_view kDelimitedFile = "DATABASE.DEL";

// The product table in record order, holding the products of `scope`.
void select_products(table::Engine& engine, ReportScope scope) {
  // The index and filter belong to the selected table, so the selection comes first. Both are set
  // every time, which clears whatever an earlier operation left.
  engine.select("DBUTIL");
  engine.set_index("");
  engine.set_filter(scope == ReportScope::library ? "disknum<>0" : "");
}

// The fields the type report reads, bound once to the product table.
struct TypeFields {
  // Compiling once here spares the work for each record; evaluate() then reads whichever record
  // the engine stands on.
  explicit TypeFields(table::Engine& engine)
      : catname(engine.compile("catname")),
        type(engine.compile("type")),
        reldate(engine.compile("reldate")),
        disknum(engine.compile("disknum")),
        description(engine.compile("descriptio")) {}
  table::Expression catname, type, reldate, disknum, description;
};

void write_type_headings(startup::ProgramRun& run, ReportFile& file) {
  // The first line goes out with text(), so the file does not begin with a line break. The empty
  // lines below still write their CR LF.
  file.text(type_title_line(run.text("TITLE")));
  // A user's own collection has no publisher: its lines stay blank, so the layout does not move.
  file.line(run.own_edition ? std::string() : type_notice_line());
  file.line(run.own_edition ? std::string() : type_phone_line());
}

// The first empty line ends the line before it, so two blank lines stand above the banner.
void write_type_group(ReportFile& file, std::string_view type) {
  file.line("");
  file.line("");
  file.line(type_banner(type));
  file.line(type_column_heading);
  file.line(std::string(78, '-'));
}

// The product line up to column 31 and its wrapped description.
void write_type_product(ReportFile& file, const TypeFields& fields, std::string_view catname,
                        std::string& line) {
  // `line` belongs to the caller and is overwritten for each product, so one buffer serves the
  // whole walk.
  const std::string reldate = table::format_mmddyy(fields.reldate.evaluate().as_date());
  line = type_product_columns(catname, reldate, fields.disknum.evaluate().as_number());
  append_wrapped(line, text::trim_right(fields.description.evaluate().as_text()));
  file.line(line);
}

std::size_t write_type_products(table::Engine& engine, ReportFile& file,
                                const TypeReportRequest& request) {
  const TypeFields fields(engine);
  // No group is open yet; the first type that differs from this value opens one.
  std::string last_type = "ZZZZZZZ";
  std::string line;
  std::size_t products = 0;
  for (; !engine.eof(); engine.skip(1)) {
    const table::Value catname = fields.catname.evaluate();
    // Skipped before the type is compared, so a type whose products all have blank names gets no
    // heading and no on_group call.
    if (catname.as_text().find_first_not_of(' ') == std::string::npos) continue;
    const table::Value type = fields.type.evaluate();
    // Comparing with the previous type alone is enough because the TEMP index brings equal types
    // together. In another order a type would open several groups.
    if (type.as_text() != last_type) {
      last_type = type.as_text();
      if (request.on_group) request.on_group(last_type);
      write_type_group(file, last_type);
    }
    write_type_product(file, fields, catname.as_text(), line);
    ++products;
  }
  return products;
}

// The records in the order the engine visits them from where it stands.
std::vector<std::uint32_t> records_in_order(table::Engine& engine) {
  std::vector<std::uint32_t> order;
  for (; !engine.eof(); engine.skip(1)) order.push_back(engine.recno());
  return order;
}

// The groups and product lines: built on every core from the table's bytes, or walked through
// the engine when the table lacks a field the fast path reads.
std::size_t write_type_body(startup::ProgramRun& run, ReportFile& file,
                            const TypeReportRequest& request) {
  table::Engine& engine = run.engine;
  const table::ResolvedFile dbf = engine.resolve(run.text("DATABASE"), ".DBF");
  const table::ResolvedFile dbt = engine.resolve(run.text("DATABASE"), ".DBT");
  const table::DbfTable table(
      table::TableFiles{dbf.host_path, dbf.shown_path, dbt.host_path, dbt.shown_path});
  // This choice must come before records_in_order: that walk ends at end of file, and the engine
  // route would then find no product to write.
  if (!type_lines_readable(table)) return write_type_products(engine, file, request);
  return write_type_lines(table, records_in_order(engine), file, request.on_group);
}

std::size_t write_disk_lines(table::Engine& engine, ReportFile& file) {
  std::size_t products = 0;
  for (; !engine.eof(); engine.skip(1), ++products) {
    file.line(disk_line(engine.field("DISKNUM").as_number(), engine.field("CATNAME").as_text(),
                        engine.field("DESCRIPTIO").as_text()));
  }
  return products;
}

// Shared by both conversions, which differ only in name and format. The outcome's path is resolved
// from the same DOS name the engine is given, and the request's host_file is not used.
ReportOutcome copy_products(startup::ProgramRun& run, const ReportRequest& request,
                            std::string_view dos_name, table::CopyFormat format) {
  table::Engine& engine = run.engine;
  select_products(engine, request.scope);
  ReportOutcome outcome{run.dos.resolve_file(dos_name, ".TXT").host_path, std::string(dos_name), 0};
  outcome.products = engine.copy_to_text(dos_name, format, '"');
  engine.set_filter("");
  return outcome;
}

}  // namespace

ReportOutcome type_report(startup::ProgramRun& run, const TypeReportRequest& request) {
  announce(run, "type_report");
  table::Engine& engine = run.engine;
  select_products(engine, ReportScope::all);
  // Built while the product table is selected and unfiltered, so the order covers all its records.
  // The trailing name sorts the products within each type.
  engine.index_on("type+catname", "TEMP");
  engine.set_index("TEMP");
  ReportFile file(run.dos, kTypeFile, request.host_file);
  // The body is written from the engine's current position onwards, so it has to stand at the
  // first record in index order.
  engine.go_top();
  write_type_headings(run, file);
  const std::size_t products = write_type_body(run, file, request);
  // Only now does the file take its name; an exception before this point leaves an older report as
  // it was.
  file.finish();
  return {file.host_path(), std::string(kTypeFile), products};
}

ReportOutcome disk_report(startup::ProgramRun& run, const ReportRequest& request) {
  announce(run, "disk_report");
  table::Engine& engine = run.engine;
  select_products(engine, request.scope);
  engine.index_on("disknum", "TEMP");
  engine.set_index("TEMP");
  ReportFile file(run.dos, kDiskFile, request.host_file);
  engine.go_top();
  // In DISKNUM order, a start at disk 1 passes over the products numbered 0, which sort ahead of
  // it, even when the scope is `all`.
  engine.seek(table::Value::number(1));
  const std::size_t products = write_disk_lines(engine, file);
  file.finish();
  // The TEMP order and the filter were only for this report; later users of the table get record
  // order and every product again.
  engine.set_index("");
  engine.set_filter("");
  return {file.host_path(), std::string(kDiskFile), products};
}

ReportOutcome convert_columns(startup::ProgramRun& run, const ReportRequest& request) {
  announce(run, "convert_columns");
  return copy_products(run, request, kColumnsFile, table::CopyFormat::Sdf);
}

ReportOutcome convert_delimited(startup::ProgramRun& run, const ReportRequest& request) {
  announce(run, "convert_delimited");
  return copy_products(run, request, kDelimitedFile, table::CopyFormat::Delimited);
}

}  // namespace tarnix::operations
