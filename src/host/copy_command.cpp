// COPY: copies files unchanged (dates kept), to a file, a directory, a drive or PRN. A file
// that does not fit is not left behind half-written.
#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"
#include "platform/runtime_error.h"

namespace tarnix::host {
namespace {

struct Source {
  std::string dos_path;  // full DOS path of one file
  std::string name;
  DosTime written;
};

std::vector<Source> sources_of(Dos& dos, const Location& where, std::string_view operand) {
  std::vector<Source> out;
  for (const auto& entry : dos.directory(operand)) {
    if (entry.attributes.find_first_of("DV") != std::string::npos) continue;
    auto path = where.directory;
    path.push_back(entry.name);
    out.push_back({format_dos_path(where.drive, path), entry.name, entry.written});
  }
  return out;
}

// The DOS path a source goes to: into a directory or drive, or under the target's name.
std::string target_of(Dos& dos, const std::string& target, const Source& source) {
  if (target.empty()) return source.name;
  const char last = target.back();
  if (last == ':' || last == '\\' || last == '/') return target + source.name;
  if (dos.directory_exists(target)) return target + "\\" + source.name;
  const auto where = dos.locate(target);
  if (where && has_wildcards(where->name)) {
    auto path = where->directory;
    path.push_back(apply_name_mask(where->name, source.name));
    return format_dos_path(where->drive, path);
  }
  return target;
}

std::string copied(int count) {
  return right(std::to_string(count), 9) + " file(s) copied";
}

// What COPY says when a target cannot be written. A full root directory (no entry for the
// file) is a file creation error; a diskette that cannot be read is DOS's drive message.
std::string failure_message(Dos& dos, const std::string& target, int code) {
  if (code == dos_error::disk_full) return std::string(message::insufficient_space);
  if (code == dos_error::path_not_found) return std::string(message::path_not_found);
  if (code == dos_error::write_protect) return "Write protect error";
  if (code == dos_error::access_denied) return std::string(message::access_denied);
  const auto where = dos.locate(target);
  if (where && (code == dos_error::not_ready || code == dos_error::general_failure))
    return diskette_failure(code, where->drive, true);
  return std::string(message::file_creation_error);
}

// Copies one file; false (with the message written) when the copy must stop.
bool copy_one(CommandContext& context, const Source& source, const std::string& target) {
  auto& dos = context.dos();
  if (is_printer_device(target)) {
    dos.copy_file(source.dos_path, "PRN");
    return true;
  }
  if (equals_ignore_case(dos.shown_path(target), source.dos_path)) {
    context.line("File cannot be copied onto itself");
    return false;
  }
  const auto bytes = dos.read_file(source.dos_path);
  const DosStatus status = bytes ? dos.write_file(target, *bytes) : dos_error::file_not_found;
  if (status.ok()) {
    (void)dos.set_time(target, source.written);
    return true;
  }
  context.line(failure_message(dos, target, status.code()));
  return false;
}

}  // namespace

int copy_command(CommandContext& context) {
  const auto operands = context.operands();
  if (operands.empty()) {
    context.line(message::required_parameter);
    return 1;
  }
  auto& dos = context.dos();
  const auto where = dos.locate(operands[0]);
  const auto sources = where ? sources_of(dos, *where, operands[0]) : std::vector<Source>{};
  if (sources.empty()) {
    context.line(where ? "File not found - " + operands[0]
                       : std::string(context.locate_error(operands[0])));
    context.line(copied(0));
    return 1;
  }
  const std::string target = operands.size() > 1 ? operands[1] : std::string{};
  if (const auto parsed = parse_dos_path(target);
      parsed && parsed->drive != 0 && !dos.drive_exists(parsed->drive)) {
    context.line(message::invalid_drive);
    context.line(copied(0));
    return 1;
  }
  int count = 0;
  try {
    for (const auto& source : sources) {
      if (!copy_one(context, source, target_of(dos, target, source))) break;
      ++count;
    }
  } catch (const DisketteError&) {
    throw;  // the interpreter shows DOS's message for the drive
  } catch (const RuntimeError&) {
    context.line("Printer not ready");
  }
  context.line(copied(count));
  return count == static_cast<int>(sources.size()) ? 0 : 1;
}

}  // namespace tarnix::host
