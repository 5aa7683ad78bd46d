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

namespace tarnix::cli {

struct Command {
  std::string_view name;
  std::string_view usage;
  std::set<std::string> valued;
  std::set<std::string> flags;
  std::function<void(Session&, const Arguments&)> body;
};

const std::vector<Command>& commands();
// The row of `name`, or nullptr.
const Command* find_command(std::string_view name);

}  // namespace tarnix::cli
