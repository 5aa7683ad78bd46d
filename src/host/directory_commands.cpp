// MD / MKDIR and RD / RMDIR: make and remove a directory, with DOS's messages.
#include "host/command_context.h"
#include "host/dos.h"
#include "host/internal_commands.h"

namespace tarnix::host {
namespace {

// Runs the Dos method it is handed on the first operand; further operands are ignored. Every
// failure gets the same message, whatever the status code, and returns 1.
int directory_command(CommandContext& context, DosStatus (Dos::*operation)(std::string_view),
                      std::string_view failure) {
  const auto operands = context.operands();
  if (operands.empty()) {
    context.line(message::required_parameter);
    return 1;
  }
  if ((context.dos().*operation)(operands[0]).ok()) return 0;
  context.line(failure);
  return 1;
}

}  // namespace

int md_command(CommandContext& context) {
  return directory_command(context, &Dos::md, "Unable to create directory");
}

int rd_command(CommandContext& context) {
  // The message carries its own line break and so prints as two lines.
  return directory_command(context, &Dos::rd,
                           "Invalid path, not directory,\r\nor directory not empty");
}

}  // namespace tarnix::host
