// Start-up, look-up and free-text paging on a large edition, with the headless screen.
//   bench_startup [--benchmark_...]     TARNIX_BENCH_DIR (default /tmp/tarnix-bench-startup)
// The 1,000,000-product edition is made once and kept; its indexes are built on first use.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "menu/lookups.h"
#include "menu/main_menu.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "record/product_screen.h"
#include "sample/product_schema.h"
#include "sample/sample_edition.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/game_opening.h"
#include "startup/program_parts.h"
#include "startup/program_start.h"
#include "startup/standard_indexes.h"
#include "tablewriter/table_writer.h"

namespace {

using namespace tarnix;
namespace fs = std::filesystem;

// The first two are product counts. With hit_every at 10000, the 20,000 products of the filter
// edition hold the word twice, in records 1 and 10001.
constexpr int big_products = 1000000;
constexpr int filter_products = 20000;
constexpr int hit_every = 10000;

fs::path bench_root() {
  const char* dir = std::getenv("TARNIX_BENCH_DIR");
  return dir ? fs::path(dir) : fs::path("/tmp/tarnix-bench-startup");
}

// Writes a small type table next to the products; both editions use it.
void write_types(const fs::path& dir) {
  tools::TableWriter types;
  tools::add_type_fields(types);
  types.add_record({"ARC", "Archivers"});
  types.add_record({"GAM", "Games"});
  types.write((dir / "DBTYPES").string());
}

// Every object of one program run on the headless screen.
struct Run {
  explicit Run(const fs::path& home)
      : parts(environment, home, backend, host::DriveMap()),
        dos(parts.dos),
        engine(parts.engine),
        screen(parts.screen),
        run(parts.run) {}
  void start() {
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

const fs::path& big_edition() {
  // Checks each piece on its own: a folder that already has the products but lacks the types or
  // the indexes gets just what is lacking. Deleting a file here makes the next run build it again.
  static const fs::path dir = [] {
    const fs::path d = bench_root() / "million";
    fs::create_directories(d);
    if (!fs::exists(d / "TARNIX.DBF"))
      tools::make_product_table((d / "TARNIX").string(), big_products, 7);
    if (!fs::exists(d / "DBTYPES.DBF")) write_types(d);
    // The presence of NAME.NTX is taken as the sign that the indexes have been built.
    if (!fs::exists(d / "NAME.NTX")) {
      // A whole program run, used only for the indexes its start-up builds. It is destroyed at the
      // end of this block, before any benchmark opens the same files.
      Run setup(d);
      setup.start();  // builds the six indexes
    }
    return d;
  }();
  return dir;
}

// 20,000 products; the word QUUXWORD is in the description of every 10,000th.
const fs::path& filter_edition() {
  static const fs::path dir = [] {
    const fs::path d = bench_root() / "filter";
    fs::create_directories(d);
    // Unlike in the big edition, the product table alone decides: the types are written together
    // with it and not checked separately.
    if (!fs::exists(d / "TARNIX.DBF")) {
      tools::TableWriter writer;
      tools::add_product_fields(writer);
      for (int i = 0; i < filter_products; ++i) {
        const std::string name = "Product " + std::to_string(i);
        const std::string text = i % hit_every == 0 ? "Has QUUXWORD inside" : "A plain description";
        writer.add_named(
            {{"NAME", name}, {"CATNAME", 'P' + std::to_string(i)}, {"DESCRIPTIO", text}});
      }
      writer.write((d / "TARNIX").string());
      write_types(d);
    }
    return d;
  }();
  return dir;
}

void BM_StartupToMainMenu(benchmark::State& state) {
  // Fetched before the loop, so making the edition is not timed. Each pass then times a complete
  // Run, from construction to destruction.
  const fs::path& home = big_edition();
  for (auto _ : state) {
    Run r(home);
    r.start();
    menu::draw_main_menu(r.run);
    r.screen.refresh();
    benchmark::DoNotOptimize(r.backend.flush_count());
  }
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond);

void BM_NameLookupToRecordScreen(benchmark::State& state) {
  Run r(big_edition());
  r.start();
  // Goes to record 500,000 and takes the name from the table itself, so the typed letters belong
  // to a product that exists.
  r.engine.go_to(big_products / 2);  // look up the first eight letters of a middle product
  const std::string typed = r.engine.field("NAME").as_text().substr(0, 8) + "{Enter}{Esc}";
  for (auto _ : state) {
    // The keys are queued before the call, so the look-up and the record screen find their input
    // waiting.
    r.backend.type(typed);  // the record screen is drawn, then left
    menu::name_lookup(r.run);
  }
  // Looks for the label "Name" at row 1, column 3, once after the loop, so that a look-up that
  // never reached the record screen is not reported as a fast one.
  if (r.screen.text_at(1, 3, 4) != "Name") state.SkipWithError("no record screen was drawn");
}
BENCHMARK(BM_NameLookupToRecordScreen)->Unit(benchmark::kMillisecond);

void BM_FreeTextPgDnOverTenThousand(benchmark::State& state) {
  Run r(filter_edition());
  r.start();
  // The distance between the hits is counted in record numbers, so the records must not be walked
  // in the order of the name index.
  r.engine.set_index("");
  r.run.set_text("TEXT", "QUUXWORD");
  // Tests whether TEXT occurs in the joined fields. Only the fields are put in capitals, so the
  // word set above must be in capitals already.
  r.engine.set_filter(
      "text$uppe(name+vendor+phones+catname+address1+address2+address3+price+type+descriptio+"
      "advert)");
  for (auto _ : state) {
    // Going back to the first hit and queueing the keys are kept out of the time. Without the
    // return to the top, the next pass would start on the last hit.
    state.PauseTiming();
    r.engine.go_top();  // on the first hit
    r.backend.type("{PgDn}{Esc}");
    state.ResumeTiming();
    record::gameedit(r.run);  // draw, PgDn past 9,999 products to the next hit, draw
  }
  // Record numbers start at 1, so product 10,000 is record 10,001. A run that stops anywhere else
  // is reported as an error, not as a time.
  if (r.engine.recno() != hit_every + 1) state.SkipWithError("PgDn did not reach the next hit");
}
BENCHMARK(BM_FreeTextPgDnOverTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
