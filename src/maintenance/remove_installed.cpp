/*
 * Removes the installed products found among the entries of the current directory. gremove asks
 * once, takes the whole listing before anything is removed, puts the LIBNAME index in control and
 * then checks and removes entry by entry. The look-ups depend on that index and on exact
 * comparison, so both are set up before the loop.
 */
#include "maintenance/remove_installed.h"

#include <string>

#include "host/dos.h"
#include "maintenance/directory_listing.h"
#include "maintenance/installed_products.h"
#include "maintenance/maint_steps.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "record/installed.h"
#include "record/product_removal.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"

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
  // Being in the destructor, the reset also happens when an exception leaves the loop in gremove.
  ~ExactMode() { engine_.set_exact(was_); }
  ExactMode(const ExactMode&) = delete;
  ExactMode& operator=(const ExactMode&) = delete;

 private:
  table::Engine& engine_;
  bool was_;
};

bool is_installed_product(startup::ProgramRun& run, const ListedEntry& entry) {
  // The name and attribute test comes first and spares the other entries both the link check and
  // the seek. An entry reported as a link is left alone, even if its name is a product's.
  if (!may_be_installed(entry) || record::is_link(run, entry.name)) return false;
  return services::attempt(run, [&] { return is_product_name(run.engine, entry.name); });
}

void remove_product_directory(startup::ProgramRun& run, const ListedEntry& entry) {
  // FNF keeps the name as the listing gives it; FN, without trailing blanks, is what the removal
  // receives.
  run.set_text("FNF", entry.name);
  run.set_text("FN", text::trim_right(entry.name));
  record::remove_installed_product(run, run.text("FN"));
}

}  // namespace

void gremove(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GREMOVE");
  OwnVariables own(run, {"ANSR", "GAMECOUNT", "ITEM", "FN", "FNF"});
  if (!confirmed(run)) return;
  const auto listing = list_current_directory(run.dos);
  services::attempt(run, [&] { open_libname(run.engine, run.dos.file_exists("libname.ntx")); });
  ExactMode exact(run.engine);
  for (const ListedEntry& entry : listing) {
    if (is_installed_product(run, entry)) remove_product_directory(run, entry);
  }
}

}  // namespace tarnix::maintenance
