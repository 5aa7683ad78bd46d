/*
 * Sorts the arguments into a CommandLine in one pass from left to right. The first mistake ends
 * the pass with an error text, and the fields set before it are kept.
 */
#include "startup/command_line.h"

#include "platform/text.h"

namespace tarnix::startup {

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument or a lone "-" is too short to be an option and is treated as a plain word,
    // as is whatever follows "--".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      // The screens' one argument is a DOS switch ("/M"); a plain word in its place is a
      // mistyped command, which would otherwise open the screens unasked.
      if (line.color) continue;
      if (!arg.starts_with("/") && options_ended) {
        // The comma operator stores the message first and then yields line as the value to return.
        return line.error = "'" + arg +
                            "' after -- is no argument of the screens (a command goes "
                            "before --)",
               line;
      }
      if (!arg.starts_with("/")) return line.error = "'" + arg + "' is not a tarnix command", line;
      line.color = arg;
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version" || arg == "-V") {
      line.version = true;
    } else if (arg == "--home") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        return line.error = "--home needs a folder", line;
      // Steps over the folder so that the loop does not read it again. The next argument is taken
      // as it stands: "--home --help" names a folder called "--help".
      line.home = args[++i];
    } else if (arg.starts_with("--home=")) {
      // "--home=" itself is 7 characters, so this size means that no folder follows.
      if (arg.size() == 7) return line.error = "--home needs a folder", line;
      line.home = arg.substr(7);
    } else {
      return line.error = "unknown option " + arg, line;
    }
  }
  return line;
}

CommandLine parse_command_line(int argc, char** argv) {
  // Skips the program's own name, so argc must be at least 1.
  return parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
}

bool monochrome_argument(std::string_view argument) {
  // Only the first two characters count, so "/mono" matches too; a shorter argument simply fails
  // the comparison.
  return text::upper(argument.substr(0, 2)) == "/M";
}

}  // namespace tarnix::startup
