/*
 * Ties a level of memory variables to an object's lifetime: the constructor opens the level before
 * declaring the names, so they belong to it, and the destructor closes it.
 */
#include "startup/own_variables.h"

#include "platform/table/engine.h"

namespace tarnix::startup {

OwnVariables::OwnVariables(ProgramRun& run, std::initializer_list<std::string_view> names)
    : run_(run) {
  run_.engine.vars().enter_level();
  for (std::string_view name : names) run_.engine.vars().declare_private(name);
}

OwnVariables::~OwnVariables() {
  run_.engine.vars().leave_level();
}

}  // namespace tarnix::startup
