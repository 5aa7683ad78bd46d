#include "startup/standard_indexes.h"

#include <array>
#include <vector>
#include <algorithm>
#include <string_view>

#include "host/dos.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "services/error_handlers.h"

namespace tarnix::startup {
namespace {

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

std::string_view rebuild_key(ProgramRun& run, const IndexStep& step) {
  const auto stored = run.engine.index_file_key(step.file);
  if (step.file == "LIBNAME" && stored == "upper(catname)") return "upper(catname)";
  return step.key;
}

bool indexes_stale(ProgramRun& run, bool missing_too) {
  std::vector<std::string_view> present;
  for (const IndexStep& step : index_steps) {
    if (run.dos.file_exists(std::string(step.file) + ".ntx")) {
      present.push_back(step.file);
    } else if (missing_too) {
      return true;
    }
  }
  const std::vector<bool> matches = run.engine.indexes_match_table(present);
  return std::find(matches.begin(), matches.end(), false) != matches.end();
}

namespace {

void build_all(ProgramRun& run, bool keep_keys) {
  services::ProcedureScope scope(run, "CINDEX");
  run.screen.clear();
  const std::string_view heading = "Indexing by:";
  run.screen.say(progress_row, 0, std::string(heading));
  int column = static_cast<int>(heading.size());
  for (const IndexStep& step : index_steps) {
    run.screen.say(progress_row, column, std::string(step.label));
    column += static_cast<int>(step.label.size());
    run.screen.refresh();
    const std::string key(keep_keys ? rebuild_key(run, step) : step.key);
    services::attempt(run, [&] { run.engine.index_on(key, std::string(step.file)); });
  }
  services::attempt(run, [&] { run.engine.set_index("NAME"); });
  run.engine.go_top();
}

}  // namespace

void cindex(ProgramRun& run) { build_all(run, false); }

void rebuild_indexes(ProgramRun& run) { build_all(run, true); }

}  // namespace tarnix::startup
