#pragma once
// The program's command line: the screens' one optional argument ("/M" in any case selects
// the monochrome colours; any other switch is kept and ignored, and so is every argument after
// it) and the GNU-style options (--home DIR, -h/--help, -V/--version, "--" ending options).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::startup {

struct CommandLine {
  std::optional<std::string> home;   // --home DIR or --home=DIR
  std::optional<std::string> color;  // the first argument that is not an option ("/M")
  bool help = false;
  bool version = false;
  std::string error;  // an unknown option, --home without a folder, or a word that is no command
};

CommandLine parse_command_line(const std::vector<std::string>& args);
CommandLine parse_command_line(int argc, char** argv);

// True when the screens' argument selects the monochrome colours: it begins with "/M", in any
// case.
bool monochrome_argument(std::string_view argument);

}  // namespace tarnix::startup
