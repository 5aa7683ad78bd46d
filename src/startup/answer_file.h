#pragma once
// The files the program's command lines feed to a command's standard input ("del x\*.* <y.$$$")
// so that its question is answered.
#include <string_view>

#include "program/program_run.h"

namespace tarnix::startup {

// Writes `answers` followed by the end-of-file byte 0x1A as the file `name` in the current
// directory. A failed or short write leaves no new file of that name (an earlier one stays as it
// was) and goes to the open-error handler, so no command ever reads a half-written answer.
void write_command_answers(ProgramRun& run, std::string_view name, std::string_view answers);

}  // namespace tarnix::startup
