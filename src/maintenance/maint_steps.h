#pragma once
// Steps the maintenance screens share: one-letter questions, waiting for a key, and keeping
// the caller's variables of the same names.
#include <initializer_list>
#include <string>
#include <string_view>

#include "program/menu_input.h"
#include "program/program_run.h"
#include "startup/own_variables.h"

namespace tarnix::maintenance {

using startup::read_letter;
using startup::wait_for_key;

// Clears the screen, writes `message` at row 5, column 5 and waits for a key.
void tell_and_wait(startup::ProgramRun& run, std::string_view message);

using startup::OwnVariables;

}  // namespace tarnix::maintenance
