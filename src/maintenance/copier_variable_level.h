#pragma once
// A routine's level of private memory variables: the variables it creates are released when
// it returns, however it returns.
#include "platform/table/memory_variables.h"

namespace tarnix::maintenance {

class VariableLevel {
 public:
  explicit VariableLevel(table::MemoryVariables& vars) : vars_(vars) { vars_.enter_level(); }
  ~VariableLevel() { vars_.leave_level(); }
  VariableLevel(const VariableLevel&) = delete;
  VariableLevel& operator=(const VariableLevel&) = delete;

 private:
  table::MemoryVariables& vars_;
};

}  // namespace tarnix::maintenance
