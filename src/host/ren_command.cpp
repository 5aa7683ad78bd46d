// REN / RENAME: renames files in their directory; wildcards work as masks ("*.BAK"). Without
// names it only complains, which still creates a redirected output file: the diskette copier
// makes its marker files that way.
#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"

namespace tarnix::host {

int ren_command(CommandContext& context) {
  const auto operands = context.operands();
  if (operands.size() < 2) {
    context.line(message::required_parameter);
    return 1;
  }
  auto& dos = context.dos();
  const auto where = dos.locate(operands[0]);
  const auto& new_mask = operands[1];
  if (!where || where->name.empty()) {
    context.line(where ? message::file_not_found : context.locate_error(operands[0]));
    return 1;
  }
  if (new_mask.find_first_of("\\:/") != std::string::npos) {
    context.line("Invalid parameter");
    return 1;
  }
  int renamed = 0;
  bool failed = false;
  for (const auto& entry : dos.directory(operands[0])) {
    if (entry.attributes.find_first_of("DV") != std::string::npos) continue;
    auto path = where->directory;
    path.push_back(entry.name);
    if (dos.rename(format_dos_path(where->drive, path), apply_name_mask(new_mask, entry.name)) == 0)
      ++renamed;
    else
      failed = true;
  }
  if (renamed == 0 || failed) context.line("Duplicate file name or file not found");
  return renamed == 0 ? 1 : 0;
}

}  // namespace tarnix::host
