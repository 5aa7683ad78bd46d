#pragma once
// Steps the maintenance screens share: the full-screen frame, one-letter questions, waiting
// for a key, the answer file, and keeping the caller's variables of the same names.
#include <initializer_list>
#include <string>
#include <string_view>

#include "startup/own_variables.h"
#include "startup/program_run.h"

namespace tarnix::maintenance {

// Double-line frame characters, clockwise from the top-left corner (code page 437).
inline constexpr std::string_view double_frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// Sets `var` to `initial`, puts a one-letter field one column after the cursor (upper case,
// only the letters of `accepted`), empties the type-ahead and reads it. Returns the value.
std::string read_letter(startup::ProgramRun& run, std::string_view var, std::string_view initial,
                        std::string_view accepted);

std::string trim_trailing(std::string_view text);

// Clears the screen, writes `message` at row 5, column 5 and waits for a key.
void tell_and_wait(startup::ProgramRun& run, std::string_view message);

// Empties the type-ahead and waits for one key; returns its code.
int wait_for_key(startup::ProgramRun& run);

// Writes `bytes` into the answer file `name` of the current directory through the alternate
// file with the console off; closing the alternate file adds the byte 0x1A.
void write_answer_file(startup::ProgramRun& run, std::string_view name, std::string_view bytes);

using startup::OwnVariables;

}  // namespace tarnix::maintenance
