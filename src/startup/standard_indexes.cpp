/*
 * Builds, checks and repairs the product table's six index files from one ordered list of labels,
 * keys and file names. Requested builds and the default repair share build_six, which hands the
 * jobs to the engine in one call and shows their progress. build_all then puts NAME in control,
 * while heal_index puts the earlier screen back instead. The stale checks only report, so the
 * caller decides whether to rebuild.
 */
#include "startup/standard_indexes.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "host/dos.h"
#include "platform/screen/screen.h"
#include "platform/table/atomic_file.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "services/error_handlers.h"

namespace tarnix::startup {
namespace {

// A row's position is also its job number: build_six finds the label by it, and name_step must be
// the position of the NAME row.
constexpr std::array<IndexStep, 6> index_steps{{
    {" type", "uppe(type)", "TYPE"},
    {", name", "uppe(name)", "NAME"},
    {", vendor", "uppe(vendor)", "VENDOR"},
    {", filename", "catname", "LIBNAME"},
    {", date", "reldate", "RELDATE"},
    {", change date", "adddate", "ADDDATE"},
}};
constexpr std::size_t name_step = 1;  // NAME.NTX becomes visible last

constexpr int progress_row = 5;

bool same_name(std::string_view a, std::string_view b) {
  return text::upper(a) == text::upper(b);
}

}  // namespace

std::span<const IndexStep> standard_indexes() {
  return index_steps;
}

std::string_view rebuild_key(ProgramRun& run, const IndexStep& step) {
  const auto stored = run.engine.index_file_key(step.file);
  // The literal is returned rather than `stored`, so the view stays valid after this local is
  // gone.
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
  // Only files that were found are compared, so without missing_too a missing index does not count
  // as stale.
  const std::vector<bool> matches = run.engine.index_headers_match_table(present);
  return std::find(matches.begin(), matches.end(), false) != matches.end();
}

std::vector<table::IndexJob> standard_index_jobs(ProgramRun& run, bool keep_keys) {
  std::vector<table::IndexJob> jobs;
  for (const IndexStep& step : index_steps)
    jobs.push_back(
        {std::string(keep_keys ? rebuild_key(run, step) : step.key), std::string(step.file), {}});
  return jobs;
}

std::size_t visible_last_job() {
  return name_step;
}

namespace {

// The six indexes with the progress line; the area's order is left to the caller.
void build_six(ProgramRun& run, bool keep_keys) {
  services::ProcedureScope scope(run, "CINDEX");
  run.screen.clear();
  const std::string_view heading = "Indexing by:";
  run.screen.say(progress_row, 0, std::string(heading));
  const std::vector<table::IndexJob> jobs = standard_index_jobs(run, keep_keys);
  services::attempt(run, [&] {
    int column = static_cast<int>(heading.size());
    run.engine.index_together(jobs, name_step, [&](std::size_t job) {
      // Job 0 puts the column back to 12, just past the heading, so jobs that start over write on
      // the old labels. " type" takes 5 columns and ", name" then begins at 17.
      if (job == 0) column = static_cast<int>(heading.size());
      run.screen.say(progress_row, column, std::string(index_steps[job].label));
      column += static_cast<int>(index_steps[job].label.size());
      run.screen.refresh();
    });
  });
}

void build_all(ProgramRun& run, bool keep_keys) {
  build_six(run, keep_keys);
  services::ProcedureScope scope(run, "CINDEX");
  services::attempt(run, [&] { run.engine.set_index("NAME"); });
  // Comes after set_index because the first record depends on the index in control.
  run.engine.go_top();
}

// Entries found damaged after start-up: the six are rebuilt together, with their progress
// line, and the screen that was showing comes back; any other index is rebuilt on its key.
void heal_index(ProgramRun& run, std::string_view file, std::string_view key_text,
                const std::function<void()>& rebuild_six) {
  const bool standard = std::any_of(index_steps.begin(), index_steps.end(),
                                    [&](const IndexStep& s) { return same_name(s.file, file); });
  // Saved before the choice below, since build_six clears the screen.
  const screen::SavedScreen saved = run.screen.save();
  if (standard && rebuild_six) {
    rebuild_six();
  } else if (standard) {
    build_six(run, true);
  } else {
    services::attempt(run, [&] { run.engine.index_on(key_text, file); });
  }
  run.screen.restore(saved);
  run.screen.refresh();
}

}  // namespace

void cindex(ProgramRun& run) {
  build_all(run, false);
}

void rebuild_indexes(ProgramRun& run) {
  build_all(run, true);
}

bool index_needs_rebuild(ProgramRun& run, std::string_view file) {
  // The file test comes first, so a missing index gives false and is not compared with the table.
  return run.dos.file_exists(std::string(file) + ".ntx") && !run.engine.index_matches_table(file);
}

void remove_leftover_temporaries(ProgramRun& run) {
  // Only the folder of this path is used.
  const std::filesystem::path any_index = run.engine.resolve("NAME", ".NTX").host_path;
  table::remove_abandoned_temporaries(any_index.parent_path().string());
}

void heal_indexes_when_damaged(ProgramRun& run, std::function<void()> rebuild_six) {
  // The healer keeps a reference to `run`, which must outlive its use by the engine; rebuild_six
  // is moved into the healer, which owns it.
  run.engine.set_index_healer(
      [&run, rebuild = std::move(rebuild_six)](std::string_view file, std::string_view key) {
        heal_index(run, file, key, rebuild);
      });
}

}  // namespace tarnix::startup
