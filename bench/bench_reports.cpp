// The files-by-type report (TYPELIST.TXT, its TEMP index included) and the delimited copy
// (DATABASE.DEL) of a 1,000,000-product table, each through the reports menu as a user runs it.
//   bench_reports [--benchmark_...]     TARNIX_BENCH_DIR (default /tmp/tarnix-bench-reports)
// The edition is made once and kept; start-up builds its indexes on first use (not timed).
// Goal: each report under 3 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "reports/reports_menu.h"
#include "sample/product_schema.h"
#include "sample/sample_edition.h"
#include "services/command_runner.h"
#include "startup/game_opening.h"
#include "startup/program_parts.h"
#include "startup/program_start.h"
#include "tablewriter/table_writer.h"

namespace {

using namespace tarnix;
namespace fs = std::filesystem;

constexpr int kProducts = 1000000;

fs::path bench_home() {
  const char* dir = std::getenv("TARNIX_BENCH_DIR");
  return dir ? fs::path(dir) : fs::path("/tmp/tarnix-bench-reports");
}

void make_edition(const fs::path& home) {
  if (fs::exists(home / "TARNIX.DBF")) return;
  fs::create_directories(home);
  tools::make_product_table((home / "TARNIX").string(), kProducts, 1);
  tools::TableWriter types;
  tools::add_type_fields(types);
  types.add_record({"ARC", "Archivers"});
  types.write((home / "DBTYPES").string());
}

// Every object of one program run on the headless screen.
struct Run {
  explicit Run(const fs::path& home)
      : parts(environment, home, backend, host::DriveMap()),
        dos(parts.dos),
        engine(parts.engine),
        screen(parts.screen),
        run(parts.run) {
    startup::games_prologue(run, std::nullopt);
    startup::game_opening(run);
  }
  host::ProcessEnvironment environment;  // none of the bench process's variables
  screen::HeadlessBackend backend;
  startup::ProgramParts parts;
  host::Dos& dos;
  table::Engine& engine;
  screen::Screen& screen;
  startup::ProgramRun& run;
};

Run& program() {
  static Run* run = [] {
    make_edition(bench_home());
    return new Run(bench_home());
  }();
  return *run;
}

// Runs one menu action from the reports menu (keys: choice, library answer, R to leave).
void report(benchmark::State& state, const char* keys, const char* file) {
  Run& run = program();
  for (auto _ : state) {
    run.backend.type(keys);
    reports::creport(run.run);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(bench_home() / file));
  state.counters["products"] = kProducts;
}

void BM_TypeList(benchmark::State& state) {
  report(state, "1R", "TYPELIST.TXT");
}
void BM_DelimitedCopy(benchmark::State& state) {
  report(state, "4AR", "DATABASE.DEL");
}

BENCHMARK(BM_TypeList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DelimitedCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
