/*
 * Hands an operation's name to a listener; the run's form forwards the listener stored there, and
 * an unset one is skipped.
 */
#include "operations/operation.h"

#include "program/program_run.h"

namespace tarnix::operations {

void announce(startup::ProgramRun& run, std::string_view name) {
  announce(run.operation_started, name);
}

void announce(const std::function<void(std::string_view)>& listener, std::string_view name) {
  if (listener) listener(name);
}

}  // namespace tarnix::operations
