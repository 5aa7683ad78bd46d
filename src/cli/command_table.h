#pragma once
// The scripting commands as a table: each row names a command, its usage line, the options that
// take a value, its flags and the function that carries it out. The dispatcher, `--help` and
// the usage errors all come from this one table.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/session.h"
#include "host/process_environment.h"

namespace tarnix::cli {

// A command that opens no edition (it makes one): its arguments, the process's variables and a
// listener for the operations it starts (tests listen there).
using OperationListener = std::function<void(std::string_view)>;
using StandaloneBody = std::function<void(const Arguments&, const host::ProcessEnvironment&,
                                          const OperationListener&)>;

struct Command {
  std::string_view name;
  std::string_view usage;
  std::set<std::string> valued;
  std::set<std::string> flags;
  std::function<void(Session&, const Arguments&)> body;
  StandaloneBody standalone = {};  // set instead of `body` for a command that opens no edition
};

const std::vector<Command>& commands();
// The row of `name`, or nullptr.
const Command* find_command(std::string_view name);

}  // namespace tarnix::cli
