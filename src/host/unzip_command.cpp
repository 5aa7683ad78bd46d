// UNZIP: unpacks an archive into the current directory (see archive_unpack.h for the checks
// around it) and says what happened as the command's output and errorlevel. A native program
// of that name where the command names one is run in its place; a DOS program there is stood
// in for by the host's unzip.
#include <cerrno>

#include "host/archive_unpack.h"
#include "host/command_context.h"
#include "host/command_interpreter.h"
#include "host/command_line.h"
#include "host/dos.h"
#include "host/internal_commands.h"

namespace tarnix::host {
namespace {

struct Program {
  bool found = false;
  std::optional<std::string> native;  // a host executable that the command names
};

// The program the command word names: a bare word is the built-in; a path must hold it.
Program program_of(CommandContext& context) {
  const auto& word = context.command().word;
  if (word.find_first_of("\\/:") == std::string::npos) return Program{true, std::nullopt};
  auto& dos = context.dos();
  for (const char* ext : {"", ".EXE", ".COM"}) {
    const std::string name = word + ext;
    if (dos.file_exists(name)) return Program{true, native_program(dos, name)};
  }
  return Program{};
}

bool allowed_option(std::string_view option) {
  for (std::string_view ok : {"-o", "-n", "-q", "-qq", "-j", "-C", "-L", "-a", "-aa"})
    if (option == ok) return true;
  return false;
}

std::string with_dos_line_ends(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// Says why an archive is refused, on the command's output and to the interpreter's caller.
void refuse(CommandContext& context, const std::string& why) {
  context.line(why);
  context.interpreter().set_failure(why);
}

int start_code(int error) {
  return error == ENOMEM || error == EAGAIN ? 19 : 6;
}

// The options (from a safe set: none that extracts elsewhere) and operands of the command
// line, into a request for the current directory; nullopt after the message when unusable.
std::optional<UnpackRequest> request_of(CommandContext& context) {
  UnpackRequest request;
  std::vector<std::string> operands;
  for (const auto& arg : split_arguments(context.command().tail)) {
    if (arg.front() != '-') {
      operands.push_back(arg);
    } else if (allowed_option(arg)) {
      request.options.push_back(arg);
    } else {
      context.line("UNZIP: option " + arg + " is not supported");
      return std::nullopt;
    }
  }
  if (operands.empty()) {
    context.line(message::required_parameter);
    return std::nullopt;
  }
  request.archive = operands.front();
  request.members.assign(operands.begin() + 1, operands.end());
  request.target = context.dos().curdrv();
  request.host_unzip = context.interpreter().unzip_program();
  request.input = context.input_text();
  return request;
}

// The command's output and errorlevel for what unpacking ended with.
int report(CommandContext& context, const UnpackRequest& request, const UnpackResult& result) {
  const std::string& name = request.archive;
  switch (result.status) {
    case UnpackStatus::unpacked:
      context.write(with_dos_line_ends(result.output));
      return result.exit_status;
    case UnpackStatus::archive_not_found:
      context.line("unzip:  cannot find or open " + name + ", " + name + ".zip or " + name +
                   ".ZIP.");
      return 9;
    case UnpackStatus::target_not_on_folder:
      context.line("UNZIP unpacks onto folder drives only");
      return 1;
    case UnpackStatus::unzip_missing:
      context.line("The unzip program (" + request.host_unzip + ") is not installed");
      context.start_status = 6;
      return 1;
    case UnpackStatus::archive_unreadable:
      context.line("unzip:  cannot read " + result.archive);
      return 9;
    case UnpackStatus::listing_failed:
      context.write(with_dos_line_ends(result.output));
      return 3;
    case UnpackStatus::archive_refused:
      refuse(context, "UNZIP refused " + result.archive + ": " + result.reason);
      return 3;
    case UnpackStatus::unsafe_target:
      refuse(context, "UNZIP refused to unpack into " + context.dos().curdrv() + "\\" +
                          context.dos().curdir() + ": " + result.reason);
      return 3;
    case UnpackStatus::not_started:
      context.line("UNZIP could not be started");
      context.start_status = start_code(result.start_error);
      return 1;
    case UnpackStatus::refused_after_unpacking:
      context.write(with_dos_line_ends(result.output));
      refuse(context, "UNZIP refused " + result.archive + ": " + result.reason);
      return 3;
  }
  return 1;
}

}  // namespace

int unzip_command(CommandContext& context) {
  const auto program = program_of(context);
  if (!program.found) {
    context.line(message::bad_command);
    return 1;
  }
  auto request = request_of(context);
  if (!request) return 10;
  request->native_program = program.native;
  return report(context, *request, unpack_archive(context.dos(), *request));
}

}  // namespace tarnix::host
