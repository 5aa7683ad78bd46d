// UNZIP: unpacks an archive into the current directory with the host's Info-ZIP unzip, started
// with an argument vector, never a shell, without a terminal, and confined (where the kernel
// can) to writing into the current directory. The archive is found case-insensitively (NAME or
// NAME.ZIP), listed first, and refused when a member would land outside the current
// directory or is a link; afterwards the directory is walked, and a link, device, FIFO, socket
// or hard link there refuses the archive and removes what was unpacked. A native program of
// that name where the command names one is run in its place; a DOS program there is stood in
// for by the host's unzip.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "host/command_context.h"
#include "host/command_interpreter.h"
#include "host/confinement.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"
#include "host/process.h"
#include "host/unique_fd.h"
#include "host/unzip_safety.h"

namespace tarnix::host {
namespace {

struct Program {
  bool found = false;
  std::optional<std::string> native;  // a host executable that the command names
};

bool is_native(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::array<char, 4> magic{};
  if (!fd || !read_fully(fd.get(), magic.data(), magic.size(), 0)) return false;
  const bool elf = magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  const bool script = magic[0] == '#' && magic[1] == '!';
  return (elf || script) && ::access(path.c_str(), X_OK) == 0;
}

// The program the command word names: a bare word is the built-in; a path must hold it.
Program program_of(CommandContext& context) {
  const auto& word = context.command().word;
  if (word.find_first_of("\\/:") == std::string::npos) return Program{true, std::nullopt};
  auto& dos = context.dos();
  for (const char* ext : {"", ".EXE", ".COM"}) {
    const std::string name = word + ext;
    if (!dos.file_exists(name)) continue;
    const auto host = dos.to_host(name);
    return Program{true, host && is_native(*host) ? host : std::nullopt};
  }
  return Program{};
}

bool allowed_option(std::string_view option) {
  for (std::string_view ok : {"-o", "-n", "-q", "-qq", "-j", "-C", "-L", "-a", "-aa"})
    if (option == ok) return true;
  return false;
}

class TempCopy {
 public:
  explicit TempCopy(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~TempCopy() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  std::optional<std::string> hold(std::string_view name, const std::string& bytes) {
    std::string pattern = (folder_ / "tarnix-unzip-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    dir_ = pattern;
    const auto path = dir_ + "/" + std::string(name);
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd || !write_fully(fd.get(), bytes.data(), bytes.size(), 0)) return std::nullopt;
    return path;
  }

 private:
  std::filesystem::path folder_;
  std::string dir_;
};

// The archive's DOS name as given, or with ".ZIP" added, found in any case.
std::optional<std::string> find_archive(Dos& dos, const std::string& name) {
  if (dos.file_exists(name) && !has_wildcards(name)) return name;
  if (dos.file_exists(name + ".ZIP")) return name + ".ZIP";
  return std::nullopt;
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

// Lists the archive and checks it; writes the refusal and answers false when it is unsafe.
bool archive_is_safe(CommandContext& context, const std::string& unzip, const std::string& archive,
                     const std::string& shown) {
  const auto refusal = archive_refusal(unzip, archive);
  if (!refusal) return true;
  if (refusal->unreadable) {
    context.write(with_dos_line_ends(refusal->reason));
  } else {
    refuse(context, "UNZIP refused " + shown + ": " + refusal->reason);
  }
  return false;
}

std::string resolved(const std::string& path) {
  std::error_code error;
  const auto real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

// What the unzip program may reach: the system, itself and the archive; when it unpacks,
// also the target directory, where links may be made (the walk afterwards names them).
Confinement unzip_confinement(const std::string& program, const std::string& archive,
                              const std::string& target = {}) {
  Confinement confinement;
  confinement.readable = system_folders();
  confinement.readable.push_back(resolved(program));
  confinement.readable.push_back(resolved(archive));
  confinement.devices.push_back("/dev/null");
  if (!target.empty()) confinement.writable.push_back(resolved(target));
  confinement.links_allowed = true;
  return confinement;
}

ProcessResult list(const std::string& unzip, const std::string& archive, bool names_only) {
  ProcessSpec spec;
  spec.confinement = unzip_confinement(unzip, archive);
  spec.argv = names_only ? std::vector<std::string>{unzip, "-Z1", archive}
                         : std::vector<std::string>{unzip, "-Z", "-s", "--h", "--t", archive};
  spec.capture_output = true;
  return run_process(spec);
}

int start_code(int error) {
  return error == ENOMEM || error == EAGAIN ? 19 : 6;
}

// What the command line asks for: options from a safe set (none that extracts elsewhere), the
// archive and member names.
struct Request {
  std::vector<std::string> options;
  std::vector<std::string> operands;
};

std::optional<Request> request_of(CommandContext& context) {
  Request request;
  for (const auto& arg : split_arguments(context.command().tail)) {
    if (arg.front() != '-') {
      request.operands.push_back(arg);
    } else if (allowed_option(arg)) {
      request.options.push_back(arg);
    } else {
      context.line("UNZIP: option " + arg + " is not supported");
      return std::nullopt;
    }
  }
  if (!request.operands.empty()) return request;
  context.line(message::required_parameter);
  return std::nullopt;
}

// The archive as a host file: a folder drive's own path, or a copy of a diskette's file.
std::optional<std::string> host_archive(Dos& dos, const std::string& archive, TempCopy& copy) {
  if (auto path = dos.to_host(archive)) return path;
  const auto bytes = dos.read_file(archive);
  return bytes ? copy.hold("ARCHIVE.ZIP", *bytes) : std::nullopt;
}

int unpack(CommandContext& context, ProcessSpec spec) {
  spec.stdin_bytes = context.input_text();
  spec.capture_output = true;
  const auto result = run_process(spec);
  if (result.start_error != 0) {
    context.line("UNZIP could not be started");
    context.start_status = start_code(result.start_error);
    return 1;
  }
  context.write(with_dos_line_ends(result.output));
  return result.exit_status;
}

}  // namespace

int unzip_command(CommandContext& context) {
  const auto program = program_of(context);
  if (!program.found) {
    context.line(message::bad_command);
    return 1;
  }
  const auto request = request_of(context);
  if (!request) return 10;
  auto& dos = context.dos();
  const auto& name = request->operands[0];
  const auto archive = find_archive(dos, name);
  if (!archive) {
    context.line("unzip:  cannot find or open " + name + ", " + name + ".zip or " + name + ".ZIP.");
    return 9;
  }
  const auto target = dos.to_host(dos.curdrv());
  if (!target) {
    context.line("UNZIP unpacks onto folder drives only");
    return 1;
  }
  const auto& wanted = context.interpreter().unzip_program();
  const auto unzip = find_program(wanted);
  if (!unzip) {
    context.line("The unzip program (" + wanted + ") is not installed");
    context.start_status = 6;
    return 1;
  }
  TempCopy copy(dos.environment().temporary_folder());
  const auto path = host_archive(dos, *archive, copy);
  if (!path) {
    context.line("unzip:  cannot read " + dos.shown_path(*archive));
    return 9;
  }
  const std::string shown = dos.shown_path(*archive);
  if (!archive_is_safe(context, *unzip, *path, shown)) return 3;
  const UnpackedTree before = walk_unpacked(*target);
  if (before.unsafe) {
    refuse(context, "UNZIP refused to unpack into " + dos.curdrv() + "\\" + dos.curdir() + ": " +
                        *before.unsafe);
    return 3;
  }
  ProcessSpec spec;
  spec.argv.push_back(program.native.value_or(*unzip));
  spec.argv.insert(spec.argv.end(), request->options.begin(), request->options.end());
  spec.argv.push_back(*path);
  spec.argv.insert(spec.argv.end(), request->operands.begin() + 1, request->operands.end());
  spec.working_dir = *target;
  spec.confinement = unzip_confinement(spec.argv.front(), *path, *target);
  const int status = unpack(context, std::move(spec));
  const UnpackedTree after = walk_unpacked(*target);
  if (!after.unsafe) return status;
  remove_entries_except(*target, before.entries);
  refuse(context, "UNZIP refused " + shown + ": " + *after.unsafe);
  return 3;
}

std::optional<ArchiveRefusal> archive_refusal(const std::string& unzip,
                                              const std::string& archive) {
  const auto names = list(unzip, archive, true);
  if (names.start_error != 0 || names.exit_status != 0) {
    return ArchiveRefusal{names.output, true};
  }
  const auto details = list(unzip, archive, false);
  const auto refusal = check_archive(listing_lines(names.output), listing_lines(details.output));
  if (!refusal) return std::nullopt;
  return ArchiveRefusal{*refusal, false};
}

}  // namespace tarnix::host
