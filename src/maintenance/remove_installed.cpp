#include "maintenance/remove_installed.h"

#include <string>

#include "maintenance/maint_steps.h"
#include "operations/removal.h"
#include "platform/screen/screen.h"
#include "record/product_removal.h"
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

}  // namespace

void gremove(startup::ProgramRun& run) {
  services::ProcedureScope scope(run, "GREMOVE");
  OwnVariables own(run, {"ANSR", "GAMECOUNT", "ITEM", "FN", "FNF"});
  if (!confirmed(run)) return;
  // The answer file goes before each product's files, as it always has; a product that keeps
  // a file it cannot delete stays, without a message.
  const operations::RemoveAllRequest request{
      .removing = [&run](std::string_view) { record::write_removal_answers(run); }};
  services::attempt(run, [&] { (void)operations::remove_all_products(run, request); });
}

}  // namespace tarnix::maintenance
