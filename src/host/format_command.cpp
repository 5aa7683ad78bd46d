// FORMAT: formats the diskette image in a diskette drive, with the usual dialogue, answers read
// from standard input ("format a: /U <n.$$$"). A folder drive is refused: it could never show
// a fresh diskette's free space.
#include <cctype>
#include <cstdio>

#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/fat12_image.h"
#include "host/internal_commands.h"

namespace tarnix::host {
namespace {

std::optional<char> drive_operand(const std::vector<std::string>& operands) {
  if (operands.empty()) return std::nullopt;
  const auto& text = operands[0];
  if (text.size() != 2 || text[1] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
    return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

std::string label_answer(CommandContext& context) {
  if (const auto given = context.switch_value("V:")) return to_upper_ascii(given->substr(0, 11));
  context.write("\r\nVolume label (11 characters, ENTER for none)? ");
  const auto answer = context.read_line().value_or("");
  context.write("\r\n");
  return to_upper_ascii(answer.substr(0, 11));
}

void report_space(CommandContext& context, const Fat12Image& image) {
  const auto total = image.total_bytes();
  context.line("");
  context.line(right(group_thousands(total), 13) + " bytes total disk space");
  context.line(right(group_thousands(image.free_bytes()), 13) + " bytes available on disk");
  context.line("");
  context.line(right(group_thousands(image.cluster_bytes()), 13) +
               " bytes in each allocation unit.");
  context.line(right(group_thousands(image.free_clusters()), 13) +
               " allocation units available on disk.");
  char serial[16];
  std::snprintf(serial, sizeof serial, "%04X-%04X", image.serial() >> 16, image.serial() & 0xFFFF);
  context.line("");
  context.line(std::string(" Volume Serial Number is ") + serial);
}

std::string_view format_failure(int code) {
  if (code == dos_error::write_protect) return "Write protect error";
  if (code == dos_error::not_ready) return "Not ready";
  return "Invalid media or Track 0 bad - disk unusable";
}

bool terminated(CommandContext& context, int code) {
  context.line(format_failure(code));
  context.line("Format terminated.");
  return false;
}

// The label goes onto the diskette just formatted; the image is read back for the figures,
// so what is reported is what was written.
bool label_and_report(CommandContext& context, const Diskette& diskette, const std::string& label) {
  try {
    auto image = diskette.load();
    if (!label.empty() && image.set_volume_label(label)) diskette.save(image);
    report_space(context, image);
    return true;
  } catch (const Fat12Denied&) {
    return terminated(context, dos_error::write_protect);
  } catch (const Fat12Error&) {
    return terminated(context, dos_error::general_failure);
  }
}

// One diskette: the dialogue and the format. "Format complete." comes only once the fresh
// image has been written. False when formatting was terminated.
bool format_one(CommandContext& context, char drive, std::optional<DisketteFormat> size) {
  auto& dos = context.dos();
  context.write(std::string("Insert new diskette for drive ") + drive +
                ":\r\nand press ENTER when ready...");
  (void)context.read_line();
  const auto format = size.value_or(*dos.diskette_format(drive));
  context.write("\r\n\r\nFormatting " + std::string(format_label(format)) + "\r\n");
  if (dos.diskette_ready(drive) == diskette_status::write_protected)
    return terminated(context, dos_error::write_protect);
  if (const auto status = dos.format_diskette(drive, format, ""); !status.ok())
    return terminated(context, status.code());
  context.line("Format complete.");
  const auto label = label_answer(context);
  return label_and_report(context, *dos.diskette(drive), label);
}

}  // namespace

int format_command(CommandContext& context) {
  const auto operands = context.operands();
  const auto drive = drive_operand(operands);
  auto& dos = context.dos();
  if (!drive) {
    context.line(operands.empty() ? message::required_parameter : message::invalid_drive);
    return 1;
  }
  if (dos.drive_kind(*drive) == DriveKind::Missing) {
    context.line(message::invalid_drive);
    return 1;
  }
  if (dos.drive_kind(*drive) == DriveKind::Folder) {
    context.line("Cannot FORMAT a folder drive.");
    return 1;
  }
  const auto size_text = context.switch_value("F:");
  const auto size = size_text ? parse_format(*size_text) : std::nullopt;
  if (size_text && !size) {
    context.line("Invalid media type");
    return 1;
  }
  for (;;) {
    if (!format_one(context, *drive, size)) return 4;
    context.write("\r\n");
    if (!context.ask_yes_no("Format another (Y/N)?")) return 0;
    dos.change_diskette(*drive);
  }
}

}  // namespace tarnix::host
