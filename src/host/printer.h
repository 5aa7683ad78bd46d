#pragma once
// The printer device PRN. TARNIX_PRINTER names a command (its first word is a program found on
// the search path or by path; the words become its arguments, no shell) that takes the bytes
// on its standard input, or else a file the bytes are appended to. Without it the host's print
// spooler `lp` is used when installed. When nothing can take the output the printer is not
// ready: print() throws RuntimeError of kind Print, so the printer-error handler asks to retry.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/process_environment.h"

namespace tarnix::host {

class Printer {
 public:
  enum class Kind { None, Command, File };

  Printer() = default;  // not ready
  // From TARNIX_PRINTER of `env`: its commands are found on env's PATH and started with env's
  // variables, a relative file is taken from the folder the program was started in.
  static Printer from_environment(const ProcessEnvironment& env);
  static Printer command(std::vector<std::string> argv);
  static Printer file(std::string host_path);
  // TARNIX_PRINTER's value (empty: `lp` when installed, else none), against this process.
  static Printer from_setting(std::string_view setting);

  Kind kind() const { return kind_; }
  const std::vector<std::string>& argv() const { return argv_; }
  const std::string& path() const { return path_; }

  // Sends the bytes unchanged. Throws RuntimeError(ErrorKind::Print) when not ready or when
  // the command fails.
  void print(std::string_view bytes) const;

 private:
  Kind kind_ = Kind::None;
  std::vector<std::string> argv_;
  std::string path_;
  std::optional<ProcessEnvironment> environment_;  // the command's; nullopt: this process's
};

}  // namespace tarnix::host
