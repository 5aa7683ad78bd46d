#pragma once
// Steps the report screens share: one-letter questions, waiting for a key, and keeping the
// caller's variables of the same names.
#include "program/menu_input.h"
#include "program/program_run.h"
#include "startup/own_variables.h"

namespace tarnix::reports {

using startup::read_letter;
using startup::wait_for_key;

using startup::OwnVariables;

}  // namespace tarnix::reports
