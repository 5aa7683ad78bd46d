// DEL / ERASE: deletes files; "*.*" (or a directory name) asks first, reading the answer from
// standard input, which is how the answer files Y.$$$ work.
#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"

namespace tarnix::host {
namespace {

bool deletes_everything(std::string_view name) {
  return name == "*.*" || name == "*" || name == "????????.???";
}

bool confirmed(CommandContext& context) {
  context.write("All files in directory will be deleted!\r\n");
  return context.ask_yes_no("Are you sure (Y/N)?");
}

// The mask to delete: a directory stands for all of its files.
std::string mask_of(CommandContext& context, const std::string& target, const Location& where) {
  if (has_wildcards(where.name)) return target;
  if (!where.name.empty() && !context.dos().directory_exists(target)) return target;
  const char last = target.back();
  return target + (last == '\\' || last == '/' || last == ':' ? "*.*" : "\\*.*");
}

}  // namespace

int del_command(CommandContext& context) {
  const auto operand = context.first_operand();
  if (!operand) return 1;
  auto& dos = context.dos();
  const auto mask = mask_of(context, operand->first, operand->second);
  const auto target = dos.locate(mask);
  if (!target) {
    context.line(message::path_not_found);
    return 1;
  }
  if (deletes_everything(target->name) && !confirmed(context)) return 0;
  int found = 0;
  for (const auto& entry : dos.directory(mask)) {
    if (entry.attributes.find_first_of("DHSV") != std::string::npos) continue;
    ++found;
    if (entry.attributes.find('R') != std::string::npos) context.line(message::access_denied);
  }
  // The erase works on the stored names, so names differing only in case all go.
  dos.erase(mask);
  if (found == 0) context.line(message::file_not_found);
  return found == 0 ? 1 : 0;
}

}  // namespace tarnix::host
