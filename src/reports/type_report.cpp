#include "reports/type_report.h"

#include <string>

#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "reports/description_wrapping.h"
#include "reports/report_lines.h"
#include "reports/report_steps.h"
#include "services/error_handlers.h"

namespace tarnix::reports {
namespace {

void open_type_order(startup::ProgramRun& run) {
  table::Engine& engine = run.engine;
  services::attempt(run, [&] {
    engine.select("DBUTIL");
    engine.set_index("");
    engine.index_on("type+catname", "TEMP");
    engine.set_index("TEMP");
  });
}

void write_headings(startup::ProgramRun& run) {
  run.screen.qqout(type_title_line(run.text("TITLE")));
  run.screen.qout(type_notice_line());
  run.screen.qout(type_phone_line());
}

// One dot on the screen per group, then the group's banner, heading and rule in the report.
void open_group(startup::ProgramRun& run, const std::string& type) {
  screen::Screen& screen = run.screen;
  screen.set_console(true);
  screen.set_alternate(false);
  screen.qqout(".");
  screen.set_console(false);
  screen.set_alternate(true);
  screen.qout("");
  screen.qout("");
  screen.qout(type_banner(type));
  screen.qout(type_column_heading);
  screen.qout(std::string(78, '-'));
}

// The fields the report reads, bound once to the product table.
struct ReportFields {
  explicit ReportFields(table::Engine& engine)
      : catname(engine.compile("catname")),
        type(engine.compile("type")),
        reldate(engine.compile("reldate")),
        disknum(engine.compile("disknum")),
        description(engine.compile("descriptio")) {}
  table::Expression catname, type, reldate, disknum, description;
};

// The product line up to column 31 and the wrapped description, as one console write: the
// console is off, so only the report receives it, with the same bytes the wrapper writes.
void write_product(startup::ProgramRun& run, const ReportFields& fields, std::string_view catname,
                   std::string& line) {
  const std::string reldate = table::format_mmddyy(fields.reldate.evaluate().as_date());
  line = type_product_columns(catname, reldate, fields.disknum.evaluate().as_number());
  append_wrapped(line, text::trim_right(fields.description.evaluate().as_text()));
  run.screen.qout(line);
}

void write_products(startup::ProgramRun& run) {
  table::Engine& engine = run.engine;
  const ReportFields fields(engine);
  std::string last_type = "ZZZZZZZ";
  std::string line;
  for (; !engine.eof(); engine.skip(1)) {
    const table::Value catname = fields.catname.evaluate();
    if (catname.as_text().find_first_not_of(' ') == std::string::npos) continue;
    const table::Value type = fields.type.evaluate();
    if (type.as_text() != last_type) {
      last_type = type.as_text();
      open_group(run, last_type);
    }
    write_product(run, fields, catname.as_text(), line);
  }
}

}  // namespace

void disklist(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "DISKLIST");
  OwnVariables own(run, {"LASTTYPE", "PSTRING"});
  run.screen.clear();
  run.screen.say(5, 5, "Writing report to file \"Typelist.txt\"");
  run.screen.refresh();  // in view while the report is written
  run.screen.set_console(false);
  open_type_order(run);
  write_report_file(run, "TYPELIST.TXT", [&] {
    run.engine.go_top();
    write_headings(run);
    write_products(run);
  });
}

}  // namespace tarnix::reports
