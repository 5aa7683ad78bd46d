// TYPE: writes a text file to the console (or the redirected output), up to its first 0x1A.
#include "host/command_context.h"
#include "host/dos.h"
#include "host/internal_commands.h"

namespace tarnix::host {

int type_command(CommandContext& context) {
  const auto operands = context.operands();
  if (operands.empty()) {
    context.line(message::required_parameter);
    return 1;
  }
  const auto text = context.dos().read_file(operands[0]);
  if (!text) {
    context.line(std::string(message::file_not_found) + " - " + operands[0]);
    return 1;
  }
  context.write(text->substr(0, text->find('\x1A')));
  return 0;
}

}  // namespace tarnix::host
