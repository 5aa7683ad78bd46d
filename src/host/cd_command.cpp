// CD / CHDIR: shows or changes a drive's current directory ("Invalid directory" when missing).
#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"

namespace tarnix::host {

// A bare drive such as "A:" only reports that drive's directory, while "A:\X" goes on to dos.cd().
// Operands after the first are ignored, and the result becomes the interpreter's errorlevel.
int cd_command(CommandContext& context) {
  const auto operands = context.operands();
  auto& dos = context.dos();
  const bool drive_only = !operands.empty() && operands[0].size() == 2 && operands[0][1] == ':';
  if (operands.empty() || drive_only) {
    const char drive = drive_only ? to_upper_ascii(operands[0])[0] : dos.curdrv()[0];
    if (!dos.drive_exists(drive)) {
      context.line(message::invalid_drive);
      return 1;
    }
    // The root backslash is added here: a curdir() of "ED" on C shows as C:\ED.
    context.line(std::string{drive, ':', '\\'} + dos.curdir(drive));
    return 0;
  }
  if (dos.cd(operands[0]).ok()) return 0;
  context.line("Invalid directory");
  return 1;
}

}  // namespace tarnix::host
