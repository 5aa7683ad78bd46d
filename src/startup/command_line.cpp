#include "startup/command_line.h"

namespace tarnix::startup {

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--home") {
      if (i + 1 >= args.size()) return line.error = "--home needs a folder", line;
      line.home = args[++i];
    } else if (arg.starts_with("--home=")) {
      line.home = arg.substr(7);
    } else if (arg.starts_with("--")) {
      return line.error = "unknown option " + arg, line;
    } else if (!line.color) {
      line.color = arg;
    }
  }
  return line;
}

CommandLine parse_command_line(int argc, char** argv) {
  return parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
}

}  // namespace tarnix::startup
