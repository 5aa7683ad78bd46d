#pragma once
// Steps the report screens share: the full-screen frame, one-letter questions, waiting for a
// key, writing through the alternate file, and keeping the caller's variables of the same names.
#include <initializer_list>
#include <string>
#include <string_view>

#include "startup/own_variables.h"
#include "startup/program_run.h"

namespace tarnix::reports {

// Double-line frame characters, clockwise from the top-left corner (code page 437).
inline constexpr std::string_view double_frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// Sets `var` to `initial`, puts a one-letter field one column after the cursor (upper case,
// only the letters of `accepted`), empties the type-ahead and reads it. Returns the value.
std::string read_letter(startup::ProgramRun& run, std::string_view var, std::string_view initial,
                        std::string_view accepted);

// Empties the type-ahead and waits for one key; returns its code.
int wait_for_key(startup::ProgramRun& run);

// Opens `name` (a DOS name in the current directory) anew as the alternate file, switches it
// on and the console off.
void open_report_file(startup::ProgramRun& run, std::string_view name);
// Switches the alternate file off, closes it (adding 0x1A) and switches the console on.
void close_report_file(startup::ProgramRun& run);

using startup::OwnVariables;

}  // namespace tarnix::reports
