#pragma once
// The scripting commands as a table: each row names a command, a one-line summary, its usage
// line, what it does, its options with what each means, and the function that carries it out.
// The dispatcher, `tarnix --help`, each command's `--help` and the usage errors all come from
// this one table; a test holds the bash completion and the manual page to it.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/session.h"
#include "host/process_environment.h"

namespace tarnix::cli {

struct CommandOption {
  std::string_view name;   // "--json", "-o"
  std::string_view value;  // what follows it ("FILE"), empty for a flag
  std::string_view about;  // one or more lines of help, each under 60 columns
};

// A command that opens no edition (it makes one): its arguments, the process's variables and a
// listener for the operations it starts (tests listen there).
using OperationListener = std::function<void(std::string_view)>;
using StandaloneBody = std::function<void(const Arguments&, const host::ProcessEnvironment&,
                                          const OperationListener&)>;

struct Command {
  std::string_view name;
  std::string_view summary;  // one line for the program's list of commands, at most 50 columns
  std::string_view usage;
  std::string_view about;  // what the command does, in lines of at most 79 columns
  std::vector<CommandOption> options;
  std::function<void(Session&, const Arguments&)> body;

  // The options that take a value, and those that do not.
  std::set<std::string> valued() const;
  std::set<std::string> flags() const;
  StandaloneBody standalone = {};  // set instead of `body` for a command that opens no edition
};

const std::vector<Command>& commands();
// The row of `name`, or nullptr.
const Command* find_command(std::string_view name);

// `tarnix NAME --help`: the usage, what the command does, then each option, those that every
// command takes last.
std::string help_text(const Command& command);
// The usage lines alone, with a pointer to --help, for a usage error.
std::string usage_text(const Command& command);
// `tarnix --help`: the program's own usage, then every command of the table with its summary.
std::string program_usage();

}  // namespace tarnix::cli
