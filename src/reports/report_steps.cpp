/*
 * Redirects screen output to a report file and back; the two calls belong in pairs, because the
 * console stays off between them.
 */
#include "reports/report_steps.h"

#include "host/dos.h"
#include "platform/screen/form.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "services/error_handlers.h"

namespace tarnix::reports {

void open_report_file(startup::ProgramRun& run, std::string_view name) {
  // A name without a host path is passed on as it stands.
  const std::string host_path = run.dos.to_host(name).value_or(std::string(name));
  run.screen.set_alternate_file(host_path, run.dos.shown_path(name));
  run.screen.set_alternate(true);
  run.screen.set_console(false);
}

void close_report_file(startup::ProgramRun& run) {
  run.screen.set_alternate(false);
  run.screen.close_alternate();
  run.screen.set_console(true);
}

}  // namespace tarnix::reports
