#pragma once
// Input steps the program's menus share: a one-letter answer field and a wait for one key.
// Every wait for a key first empties the type-ahead buffer.
#include <string>
#include <string_view>

#include "program/program_run.h"

namespace tarnix::startup {

// Sets `var` to `initial`, puts a one-letter field one column after the cursor (upper case,
// only the letters of `accepted`), empties the type-ahead and reads it. Returns the value.
std::string read_letter(ProgramRun& run, std::string_view var, std::string_view initial,
                        std::string_view accepted);

// Empties the type-ahead and waits for one key; returns its code.
int wait_for_key(ProgramRun& run);

}  // namespace tarnix::startup
