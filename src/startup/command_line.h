#pragma once
// The program's command line: the original's one optional argument ("/M" in any case selects
// the monochrome colours; any other argument is kept and ignored) and the GNU-style options.
#include <optional>
#include <string>
#include <vector>

namespace tarnix::startup {

struct CommandLine {
  std::optional<std::string> home;   // --home DIR or --home=DIR
  std::optional<std::string> color;  // the first argument that is not an option
  bool help = false;
  bool version = false;
  std::string error;  // an unknown option or --home without a folder
};

CommandLine parse_command_line(const std::vector<std::string>& args);
CommandLine parse_command_line(int argc, char** argv);

}  // namespace tarnix::startup
