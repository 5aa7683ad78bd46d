// ECHO: writes the rest of the line after its first separator, blanks kept as DOS keeps them
// ("ECHO." writes an empty line); alone it reports the echo state.
#include "host/command_context.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"
#include "platform/text.h"

namespace tarnix::host {

int echo_command(CommandContext& context) {
  const std::string_view tail = context.command().tail;
  if (text::strip(tail, text::blanks_and_tabs).empty()) {
    context.line("ECHO is on");
    return 0;
  }
  const auto said = tail.substr(1);
  const auto word = text::upper(text::strip(said, text::blanks_and_tabs));
  if (word == "ON" || word == "OFF") return 0;
  context.line(said);
  return 0;
}

}  // namespace tarnix::host
