// Installing a product: the record screen's own command, run on the screen nobody sees with
// the answers a user would type, so every check and message is its own.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "host/command_interpreter.h"
#include "host/dos.h"
#include "host/emulator.h"
#include "host/process.h"
#include "host/unzip_safety.h"
#include "platform/screen/cp437.h"
#include "platform/screen/screen.h"
#include "platform/table/atomic_file.h"
#include "platform/table/engine.h"
#include "platform/table/mapped_file.h"
#include "record/installed.h"
#include "record/record_commands.h"
#include "record/record_fields.h"
#include "record/record_text.h"
#include "services/command_runner.h"

namespace tarnix::cli {
namespace {

// The keys that answer the installer's location questions with `location`: the drive question
// for a drive (then any key at the diskette prompt), the directory prompt for a folder.
std::string location_answers(const std::string& location) {
  if (location.size() < 3) return location + " ";
  if (location.size() == 30) return location;
  return location + "{Enter}";
}

void prepare_record_screen(Session& session) {
  services::CommandRunner& runner = session.run().runner;
  runner.setrestscr(true);
  runner.setrestdir(true);
  runner.setems(true);
}

// The installer hides the unzip program's words; say here why an archive would be refused.
void refuse_unsafe_archive(Session& session, const std::string& location, const std::string& fn) {
  const auto archive = session.run().dos.to_host(location + "\\" + fn + ".ZIP");
  const auto unzip = host::find_program("unzip", session.run().environment);
  if (!archive || !unzip || !std::filesystem::exists(*archive)) return;
  if (const auto refusal = host::archive_refusal(*unzip, *archive);
      refusal && !refusal->unreadable) {
    throw CommandFailed{"the archive " + location + "\\" + fn +
                        ".ZIP is refused: " + refusal->reason};
  }
}

// The installer saves the library location before it knows that it works; a failed
// installation puts the settings file back as it was (or takes it away when there was none).
class SettingsKept {
 public:
  explicit SettingsKept(startup::ProgramRun& run)
      : path_(run.engine.resolve("DEFAULTS", ".MEM").host_path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path_, error)) {
      bytes_ = table::read_whole_file(path_, path_, "RESTORE", settings_limit);
    }
  }
  ~SettingsKept() {
    if (kept_) return;
    try {
      if (bytes_) {
        table::write_file_atomically(path_, *bytes_, path_, "SAVE");
      } else {
        std::filesystem::remove(path_);
      }
    } catch (...) {
      // The installation's own failure is what the user is told.
    }
  }
  SettingsKept(const SettingsKept&) = delete;
  SettingsKept& operator=(const SettingsKept&) = delete;
  void keep() { kept_ = true; }

 private:
  static constexpr std::size_t settings_limit = 1 << 20;
  std::string path_;
  std::optional<std::string> bytes_;
  bool kept_ = false;
};

// The installer's message, with the unzip program's exit status when that is what failed.
void fail_with_unzip_status(Session& session, const std::function<void()>& install) {
  try {
    install();
  } catch (const CommandFailed& failed) {
    const int status = session.run().interpreter.errorlevel();
    if (status == 0 || failed.message.find("UNZIP") == std::string::npos) throw;
    const std::string& refused = session.run().interpreter.failure();
    throw CommandFailed{failed.message + " (" +
                        (refused.empty()
                             ? "the unzip program ended with status " + std::to_string(status)
                             : refused) +
                        ")"};
  }
}

}  // namespace

void install_command(Session& session, const Arguments& args) {
  find_product(session, args.single_word("library file name"));
  startup::ProgramRun& run = session.run();
  const std::string fn = checked_fn(session);
  if (record::installed(run, fn)) throw CommandFailed{fn + " is already installed"};
  const std::string location = library_location(session, args);
  if (location.size() > 30) {
    throw CommandFailed{
        "the installer takes library locations of up to 30 characters; map a "
        "drive letter to the library folder with TARNIX_DRIVES"};
  }
  refuse_unsafe_archive(session, location, fn);
  run.set_text("DEFLIBLOC", location.starts_with("Z") ? std::string() : location);
  session.type_keys(location_answers(location));
  prepare_record_screen(session);
  SettingsKept settings(run);
  fail_with_unzip_status(session, [&] { session.guarded([&] { record::install_product(run); }); });
  if (!record::installed(run, fn)) throw CommandFailed{fn + " was not installed"};
  settings.keep();
}

}  // namespace tarnix::cli
