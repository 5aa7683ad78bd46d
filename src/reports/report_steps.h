#pragma once
// Steps the report screens share: the full-screen frame, one-letter questions, waiting for a
// key, writing through the alternate file, and keeping the caller's variables of the same names.
#include <initializer_list>
#include <string>
#include <string_view>

#include "program/menu_input.h"
#include "startup/own_variables.h"
#include "program/program_run.h"

namespace tarnix::reports {

using startup::double_frame;
using startup::read_letter;
using startup::wait_for_key;


// Opens `name` (a DOS name in the current directory) anew as the alternate file, switches it
// on and the console off.
void open_report_file(startup::ProgramRun& run, std::string_view name);
// Switches the alternate file off, closes it (adding 0x1A) and switches the console on.
void close_report_file(startup::ProgramRun& run);

using startup::OwnVariables;

}  // namespace tarnix::reports
