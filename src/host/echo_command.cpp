// ECHO: writes the rest of the line after its first separator, blanks kept as DOS keeps them
// ("ECHO." writes an empty line); alone it reports the echo state.
#include "host/command_context.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"

namespace tarnix::host {

int echo_command(CommandContext& context) {
  const std::string_view tail = context.command().tail;
  if (tail.find_first_not_of(" \t") == std::string_view::npos) {
    context.line("ECHO is on");
    return 0;
  }
  const auto text = tail.substr(1);
  const auto start = text.find_first_not_of(" \t");
  const auto end = text.find_last_not_of(" \t");
  const auto word =
      start == text.npos ? std::string{} : to_upper_ascii(text.substr(start, end - start + 1));
  if (word == "ON" || word == "OFF") return 0;
  context.line(text);
  return 0;
}

}  // namespace tarnix::host
