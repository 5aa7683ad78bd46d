/*
 * Starts the program without its screens on one edition and turns its run-time errors into
 * CommandFailed. The constructor builds the program's parts, then open_edition sets the variables,
 * mends the indexes and leaves the product table in work area 1, ordered by NAME. Steps run
 * through guarded, which hands a caught exception to fail_with_cause. Index rebuilding is shared
 * between this start-up and the reindex command.
 */
#include "cli/session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/probes.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/program_home.h"
#include "startup/program_parts.h"
#include "startup/program_start.h"
#include "startup/read_only_edition.h"
#include "startup/settings_files.h"
#include "startup/standard_indexes.h"
#include "startup/unattended_program.h"

namespace tarnix::cli {
namespace {

// A failed file operation as shell users read it: the host path and the system's reason
// ("/srv/ed/TARNIX.DBT: No such file or directory"). The screens keep DOS's wording.
std::string file_error_message(std::string_view file, int os_error, const host::Dos& dos) {
  const std::string path = dos.to_host(file).value_or(std::string(file));
  // EINVAL is taken here as a sign of unreadable content, so it gets its own wording instead of
  // the system's.
  if (os_error == EINVAL) return path + ": damaged, or not a file of the kind expected";
  return path + ": " + std::strerror(os_error);
}

// Redraws one line by returning to its start, and stays silent when standard error is not a
// terminal, so logs get no bar.
class ProgressBar {
 public:
  ProgressBar() : shown_(::isatty(STDERR_FILENO) == 1) {}
  void show(std::string_view label, std::uint32_t done, std::uint32_t total) {
    if (!shown_) return;
    const int width = 30;
    // The product is taken in 64 bits because 200,000,000 records times 30 would overflow 32. Done
    // 50 of 200 gives 7 marks and 25%; an empty table counts as full, which avoids dividing by
    // zero.
    const int filled = total == 0 ? width : static_cast<int>(std::uint64_t{done} * width / total);
    std::fprintf(stderr, "\rindexing %-12.*s [%-*s] %3d%%", static_cast<int>(label.size()),
                 label.data(), width, std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 total == 0 ? 100 : static_cast<int>(std::uint64_t{done} * 100 / total));
    std::fflush(stderr);
  }
  void finish() {
    if (shown_) std::fputs("\n", stderr);
  }

 private:
  bool shown_;
};

}  // namespace

// `run` refers into `program`, so `program` must stay declared first: members are initialized in
// order of declaration.
struct Session::Parts {
  Parts(const host::ProcessEnvironment& environment, const std::filesystem::path& home)
      : program(environment, home, startup::program_drive_map(home, environment, stderr)),
        run(program.run()) {}
  startup::UnattendedProgram program;
  startup::ProgramRun& run;
};

namespace {

// A read-only edition says once, before any work, where its own files are kept.
const std::filesystem::path& announced(const std::filesystem::path& home,
                                       const host::ProcessEnvironment& environment) {
  if (const auto place = startup::own_files_place(home, environment)) {
    startup::prepare_own_files_place(*place, stderr);
  }
  return home;
}

}  // namespace

Session::Session(const host::ProcessEnvironment& environment, const std::filesystem::path& home)
    : home_(home), parts_(std::make_unique<Parts>(environment, announced(home, environment))) {
  open_edition();
}

// Defined here, where Parts is complete, because unique_ptr needs the whole type to destroy it.
Session::~Session() = default;

startup::ProgramRun& Session::run() {
  return parts_->run;
}

// May be called only while an exception is being handled, since the bare `throw` raises that one
// again to sort it by type. Types not caught here pass on to the caller.
void Session::fail_with_cause() {
  const startup::ProgramRun& r = parts_->run;
  // A file error recorded in the run goes before the exception in flight, because it names the
  // file and the reason, while a ProgramEnd is read here for its message alone.
  if (r.failed_file_error != 0 && !r.failed_file.empty()) {
    throw CommandFailed{file_error_message(r.failed_file, r.failed_file_error, r.dos), true};
  }
  try {
    throw;
  } catch (const services::ProgramEnd& end) {
    if (!end.message.empty()) throw CommandFailed{end.message};
  } catch (const RuntimeError& error) {
    if (error.os_error != 0 && !error.operand.empty()) {
      throw CommandFailed{file_error_message(error.operand, error.os_error, r.dos), true};
    }
    throw CommandFailed{error.description + (error.operand.empty() ? "" : " " + error.operand)};
  }
  throw CommandFailed{"the command could not be completed"};
}

void Session::open_edition() {
  startup::ProgramRun& r = run();
  guarded([&] { startup::games_prologue(r, std::nullopt); });
  for (const char* name : {"NORM", "HI", "REVERSE", "DEFLIBLOC"}) r.declare_public(name);
  r.set_text("NORM", "w/n");
  r.set_text("HI", "+wu/n");
  r.set_text("REVERSE", "n/w");
  r.set_text("DEFLIBLOC", "A");
  // Restored after the values above are set, so that saved settings replace them, and before the
  // hardware probes, so that what this machine has now replaces anything saved.
  if (r.dos.file_exists("defaults.mem"))
    guarded([&] { r.engine.restore_vars("DEFAULTS", startup::defaults_variables); });
  r.set_flag("RODENT", host::ismouse(r.environment) > 0);
  r.set_flag("GAMEPORT", host::gameport(r.environment) > 0);
  r.set_text("MONITOR", host::vmonitor(r.environment));
  r.engine.set_exact(false);
  startup::remove_leftover_temporaries(r);
  // Damaged indexes are mended before the next line checks for stale ones.
  startup::heal_indexes_when_damaged(r, [&r] { rebuild_indexes(r, true); });
  if (startup::indexes_stale(r, true)) guarded([&] { rebuild_indexes(r, true); });
  guarded([&] {
    // The product types are opened in area 2, then area 1 is selected again because the commands
    // expect the product table there.
    r.engine.select(2);
    r.engine.use("DBTYPES", "DBTYPES");
    r.engine.select(1);
    r.engine.set_index("NAME");
    r.engine.go_top();
  });
}

namespace {

// The six indexes built together (visible at once, NAME last) with a progress bar.
void build_six(startup::ProgramRun& run, bool keep_keys) {
  ProgressBar bar;
  std::vector<table::IndexJob> jobs = startup::standard_index_jobs(run, keep_keys);
  const auto steps = startup::standard_indexes();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // Jobs and steps are matched by position, so both lists must keep the same order. Leading
    // commas and blanks are dropped, turning ", Vendor" into "Vendor"; a label made only of those
    // would make substr throw.
    const std::string_view label = steps[i].label.substr(steps[i].label.find_first_not_of(", "));
    jobs[i].progress = [&bar, label](std::uint32_t done, std::uint32_t total) {
      bar.show(label, done, total);
    };
  }
  run.engine.index_together(jobs, startup::visible_last_job());
  bar.finish();
}

}  // namespace

void rebuild_indexes(startup::ProgramRun& run, bool keep_keys) {
  build_six(run, keep_keys);
  run.engine.set_index("NAME");
  run.engine.go_top();
}

}  // namespace tarnix::cli
