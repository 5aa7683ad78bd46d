#include "operations/operation.h"

#include "program/program_run.h"

namespace tarnix::operations {

void announce(startup::ProgramRun& run, std::string_view name) {
  if (run.operation_started) run.operation_started(name);
}

}  // namespace tarnix::operations
