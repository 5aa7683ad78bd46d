#pragma once
// The memory variables a routine keeps as its own: while it runs, the variables it creates,
// and the names given here (declared private), hide the caller's of the same names; all of
// them go when it returns, however it returns.
#include <initializer_list>
#include <string_view>

#include "program/program_run.h"

namespace tarnix::startup {

class OwnVariables {
 public:
  explicit OwnVariables(ProgramRun& run, std::initializer_list<std::string_view> names = {});
  ~OwnVariables();
  OwnVariables(const OwnVariables&) = delete;
  OwnVariables& operator=(const OwnVariables&) = delete;

 private:
  ProgramRun& run_;
};

}  // namespace tarnix::startup
