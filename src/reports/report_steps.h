#pragma once
// Steps the report screens share: one-letter questions, waiting for a key, writing through the
// alternate file, and keeping the caller's variables of the same names.
#include <initializer_list>
#include <string>
#include <string_view>

#include "program/menu_input.h"
#include "program/program_run.h"
#include "services/error_handlers.h"
#include "startup/own_variables.h"

namespace tarnix::reports {

using startup::read_letter;
using startup::wait_for_key;

// Opens `name` (a DOS name in the current directory) anew as the alternate file, switches it
// on and the console off.
void open_report_file(startup::ProgramRun& run, std::string_view name);
// Switches the alternate file off, closes it (adding 0x1A) and switches the console on.
void close_report_file(startup::ProgramRun& run);

// Writes the report file `name` whole: opens it, runs `lines` (which writes the report from its
// first line, positioning the table itself) and closes it. A failed write or close goes to the
// open-error handler with the file's name; on a retry the report is written again from the
// start, and until one attempt succeeds no file of that name looks finished.
template <class Lines>
void write_report_file(startup::ProgramRun& run, std::string_view name, Lines&& lines,
                       services::SourceLine where = services::SourceLine::current()) {
  services::attempt(
      run,
      [&] {
        open_report_file(run, name);
        lines();
        close_report_file(run);
      },
      where);
}

using startup::OwnVariables;

}  // namespace tarnix::reports
