#pragma once
// One scripting command's program run: the platform objects of the program in a run that nobody
// watches, started on the edition the way the program starts, and the product table's indexes
// rebuilt first when they no longer match it. The commands call the operations on it.
#include <filesystem>
#include <memory>
#include <string>

#include "host/process_environment.h"
#include "program/program_run.h"

namespace tarnix::cli {

// A failure to report on standard error (exit status 1).
struct CommandFailed {
  std::string message;  // code page 437 text, or host text (UTF-8) when `host_text`
  bool host_text = false;
  int status = 1;  // the exit status (130: stopped by Ctrl+C)
};

class Session {
 public:
  // Opens the edition in `home`: program directory current, tables open, saved settings
  // restored, indexes sound. `environment` is the process's, kept by the caller while the
  // session lives. Throws CommandFailed.
  Session(const host::ProcessEnvironment& environment, const std::filesystem::path& home);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  startup::ProgramRun& run();
  const std::filesystem::path& home() const { return home_; }

  // Runs an operation or a step of the start-up. A run-time error becomes CommandFailed: a
  // failed file operation names the host file and the reason, an error that ends the program
  // gives the handlers' message. Every other exception passes through.
  template <class Routine>
  void guarded(Routine&& routine) {
    try {
      routine();
    } catch (...) {
      fail_with_cause();
    }
  }

 private:
  [[noreturn]] void fail_with_cause();
  void open_edition();

  struct Parts;
  std::filesystem::path home_;
  std::unique_ptr<Parts> parts_;
};

// Rebuilds the six standard indexes of the product table in the current work area, showing a
// progress bar on standard error when it is a terminal; leaves index NAME in control. With
// `keep_keys` (healing stale indexes) each keeps the key it was built on, as start-up does.
void rebuild_indexes(startup::ProgramRun& run, bool keep_keys);

}  // namespace tarnix::cli
