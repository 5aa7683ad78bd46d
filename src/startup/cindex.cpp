/*
 * Builds the product table's indexes one by one while a progress line grows on the screen, then
 * puts the table in NAME order on its first record. One constant table drives the work, giving
 * each step its label, key expression and index file, and standard_indexes() hands out that same
 * table.
 */
#include "startup/cindex.h"

#include <array>
#include <string_view>

#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "services/error_handlers.h"

namespace tarnix::startup {
namespace {

// The labels carry their own blanks and commas, so written end to end they read as one sentence.
// The array has static storage, so the span returned by standard_indexes() stays valid.
constexpr std::array<IndexStep, 6> index_steps{{
    {" type", "uppe(type)", "TYPE"},
    {", name", "uppe(name)", "NAME"},
    {", vendor", "uppe(vendor)", "VENDOR"},
    {", filename", "catname", "LIBNAME"},
    {", date", "reldate", "RELDATE"},
    {", change date", "adddate", "ADDDATE"},
}};

constexpr int progress_row = 5;

}  // namespace

std::span<const IndexStep> standard_indexes() {
  return index_steps;
}

void cindex(ProgramRun& run) {
  services::ProcedureScope scope(run, "CINDEX");
  run.screen.clear();
  const std::string_view heading = "Indexing by:";
  run.screen.say(progress_row, 0, std::string(heading));
  // The heading is 12 characters long, so " type" starts at column 12 and ", name" at column 17.
  int column = static_cast<int>(heading.size());
  for (const IndexStep& step : index_steps) {
    run.screen.say(progress_row, column, std::string(step.label));
    column += static_cast<int>(step.label.size());
    // Shows the label before its index is built, so the user sees which one is in progress.
    run.screen.refresh();
    services::attempt(run,
                      [&] { run.engine.index_on(std::string(step.key), std::string(step.file)); });
  }
  services::attempt(run, [&] { run.engine.set_index("NAME"); });
  run.engine.go_top();
}

}  // namespace tarnix::startup
