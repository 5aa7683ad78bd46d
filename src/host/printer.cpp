/*
 * Settles where printed output goes and delivers it there. The factories choose the target once,
 * as a command or a file, and print() then either appends to that file or hands the bytes to a new
 * run of the command. Failures on both ways end in the same print error, so a caller need not know
 * which target is in use.
 */
#include "host/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/process.h"
#include "host/unique_fd.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace tarnix::host {
namespace {

[[noreturn]] void not_ready() {
  throw RuntimeError(ErrorKind::Print, "printer not ready", "PRN");
}

}  // namespace

Printer Printer::command(std::vector<std::string> argv) {
  Printer printer;
  printer.kind_ = argv.empty() ? Kind::None : Kind::Command;
  printer.argv_ = std::move(argv);
  return printer;
}

Printer Printer::file(std::string host_path) {
  Printer printer;
  printer.kind_ = Kind::File;
  printer.path_ = std::move(host_path);
  return printer;
}

Printer Printer::from_setting(std::string_view setting) {
  auto argv = text::words(setting);
  if (argv.empty()) return find_program("lp") ? command({"lp", "-s"}) : Printer{};
  if (find_program(argv[0])) return command(std::move(argv));
  return file(std::string(setting));
}

Printer Printer::from_environment(const ProcessEnvironment& env) {
  const std::string setting = env.get("TARNIX_PRINTER").value_or("");
  auto argv = text::words(setting);
  Printer printer;
  if (argv.empty()) {
    if (find_program("lp", env)) printer = command({"lp", "-s"});
  } else if (find_program(argv[0], env)) {
    printer = command(std::move(argv));
  } else {
    // An absolute setting replaces the start folder in this join: started in /home/u, "out.prn"
    // gives /home/u/out.prn, while "/tmp/out.prn" stays as it is.
    printer = file((env.start_directory() / setting).string());
  }
  // Set last, because the assignments above replace the whole object, this field included.
  printer.environment_ = env;
  return printer;
}

void Printer::print(std::string_view bytes) const {
  if (kind_ == Kind::None) not_ready();
  if (kind_ == Kind::File) {
    UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    // The old length is taken before writing, as the point to cut back to when only part of the
    // bytes got in.
    const auto end = fd ? ::lseek(fd.get(), 0, SEEK_END) : -1;
    if (!fd || end < 0) not_ready();
    if (!write_fully(fd.get(), bytes.data(), bytes.size(), end)) {
      (void)::ftruncate(fd.get(), end);  // no half page before the one printed on a retry
      not_ready();
    }
    return;
  }
  ProcessSpec spec;
  spec.argv = argv_;
  spec.stdin_bytes = std::string(bytes);
  spec.capture_output = true;
  if (environment_) spec.environment_base = &*environment_;
  const auto result = run_process(spec);
  if (result.start_error != 0 || result.exit_status != 0) not_ready();
}

}  // namespace tarnix::host
