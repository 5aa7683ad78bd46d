#include "maintenance/remove_installed.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "host/dos.h"
#include "maintenance/directory_listing.h"
#include "maintenance/installed_products.h"
#include "maintenance/maint_steps.h"
#include "platform/screen/screen.h"
#include "platform/screen/substitute.h"
#include "platform/table/engine.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/answer_file.h"

namespace tarnix::maintenance {
namespace {

bool confirmed(startup::ProgramRun& run) {
  screen::Screen& screen = run.screen;
  screen.clear();
  screen.say(3, 35, "Warning!!");
  screen.say(5, 5, "Are you sure you want to delete ALL the programs installed by");
  screen.say(6, 5, " this program from your disk?");
  return read_letter(run, "ANSR", "N", "YN") == "Y";
}

// Turns exact comparison on for the look-ups and back to what it was afterwards.
class ExactMode {
 public:
  explicit ExactMode(table::Engine& engine) : engine_(engine), was_(engine.exact()) {
    engine_.set_exact(true);
  }
  ~ExactMode() { engine_.set_exact(was_); }
  ExactMode(const ExactMode&) = delete;
  ExactMode& operator=(const ExactMode&) = delete;

 private:
  table::Engine& engine_;
  bool was_;
};

// A link that only looks like a subdirectory leads out of the program directory: its files
// are never the installer's.
bool is_link(const startup::ProgramRun& run, const std::string& name) {
  const auto host_path = run.dos.to_host(name);
  std::error_code error;
  return host_path && std::filesystem::is_symlink(*host_path, error);
}

bool is_installed_product(startup::ProgramRun& run, const ListedEntry& entry) {
  if (!may_be_installed(entry) || is_link(run, entry.name)) return false;
  return services::attempt(run, [&] { return is_product_name(run.engine, entry.name); });
}

void remove_product_directory(startup::ProgramRun& run, const ListedEntry& entry) {
  run.set_text("FNF", entry.name);
  run.set_text("FN", trim_trailing(entry.name));
  const auto& vars = run.engine.vars();
  run.runner.parkexcl("", std::nullopt, screen::substitute("del &fn\\*.* <y.$$$ >nul", vars));
  run.dos.rd(screen::substitute("&exedir.\\&fn", vars));
}

}  // namespace

void gremove(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GREMOVE");
  OwnVariables own(run, {"ANSR", "GAMECOUNT", "ITEM", "FN", "FNF"});
  if (!confirmed(run)) return;
  const auto listing = list_current_directory(run.dos);
  startup::write_command_answers(run, "Y.$$$", "y\r");
  services::attempt(run, [&] { open_libname(run.engine, run.dos.file_exists("libname.ntx")); });
  ExactMode exact(run.engine);
  for (const ListedEntry& entry : listing) {
    if (is_installed_product(run, entry)) remove_product_directory(run, entry);
  }
}

}  // namespace tarnix::maintenance
