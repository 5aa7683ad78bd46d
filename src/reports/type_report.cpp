#include "reports/type_report.h"

#include "operations/reports.h"
#include "platform/screen/screen.h"
#include "reports/report_steps.h"
#include "services/error_handlers.h"

namespace tarnix::reports {

void disklist(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "DISKLIST");
  OwnVariables own(run, {"LASTTYPE", "PSTRING"});
  run.screen.clear();
  run.screen.say(5, 5, "Writing report to file \"Typelist.txt\"");
  run.screen.refresh();  // in view while the report is written
  // One dot after the message per group of the report.
  const operations::TypeReportRequest request{[&](std::string_view) { run.screen.qqout("."); }};
  services::attempt(run, [&] { operations::type_report(run, request); });
}

}  // namespace tarnix::reports
