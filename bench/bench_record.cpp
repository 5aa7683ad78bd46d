// The record screen and the text viewer: one redraw of a product on the headless screen, and
// the viewer's moves over a large text file (open and first window, jump to the end, paging).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "record/record_screen.h"
#include "sample/sample_edition.h"
#include "services/command_runner.h"
#include "services/viewer_file.h"
#include "services/viewer_view.h"

namespace {

namespace fs = std::filesystem;

// The static lambda runs on the first call only, so every caller gets the same folder. The process
// id in the name keeps two runs started at once from sharing files, and main() removes the folder
// at the end.
fs::path bench_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("tarnix-bench-record-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// About 64 MB of 60-character lines.
const std::string& big_text_file() {
  // Written once, by the first benchmark that asks, before its timing loop starts; later calls
  // just return the path. Each line is 58 letters plus CR LF, 60 bytes, so 1,100,000 of them make
  // 66,000,000 bytes. The stream is a local of the lambda, so it is flushed and closed before any
  // caller sees the path.
  static const std::string path = [] {
    const fs::path p = bench_dir() / "BIG.TXT";
    std::ofstream out(p, std::ios::binary);
    const std::string line = std::string(58, 'x') + "\r\n";
    for (int i = 0; i < 1'100'000; ++i) out << line;
    return p.string();
  }();
  return path;
}

// Handing the rows to DoNotOptimize keeps the compiler from dropping the work of making them as an
// unused result.
void draw_window(tarnix::services::ViewerView& view) {
  benchmark::DoNotOptimize(view.window_rows());
}

void BM_ViewerOpenAndFirstWindow(benchmark::State& state) {
  const std::string& path = big_text_file();
  // File and view are made anew in each iteration because opening is part of the figure. The path
  // is fetched before the loop, which keeps the writing of the big file out of it.
  for (auto _ : state) {
    auto file = tarnix::services::ViewerFile::open(path);
    tarnix::services::ViewerView view(*file,
                                      {.height = 24, .width = 80, .step = 5, .line_width = 90});
    draw_window(view);
  }
}
BENCHMARK(BM_ViewerOpenAndFirstWindow)->Unit(benchmark::kMicrosecond);

void BM_ViewerJumpToEndAndPageUp(benchmark::State& state) {
  auto file = tarnix::services::ViewerFile::open(big_text_file());
  tarnix::services::ViewerView view(*file,
                                    {.height = 24, .width = 80, .step = 5, .line_width = 90});
  // One view serves all iterations, so only the first jump starts from where a fresh view stands;
  // later ones start from where the page up left it.
  for (auto _ : state) {
    view.act(tarnix::screen::viewer_key::CtrlPgDn);
    view.act(tarnix::screen::viewer_key::PgUp);
    draw_window(view);
  }
}
BENCHMARK(BM_ViewerJumpToEndAndPageUp)->Unit(benchmark::kMicrosecond);

void BM_ViewerPageDown(benchmark::State& state) {
  auto file = tarnix::services::ViewerFile::open(big_text_file());
  tarnix::services::ViewerView view(*file,
                                    {.height = 24, .width = 80, .step = 5, .line_width = 90});
  for (auto _ : state) {
    // A false from act() is taken as the end of the paging, and the view is sent back with
    // CtrlPgUp. This lets the loop run for as many iterations as the library chooses, however many
    // pages the file has.
    if (!view.act(tarnix::screen::viewer_key::PgDn)) view.act(tarnix::screen::viewer_key::CtrlPgUp);
    draw_window(view);
  }
}
BENCHMARK(BM_ViewerPageDown)->Unit(benchmark::kMicrosecond);

// A program run over a sample product table, positioned on its first record.
struct RecordRun {
  // Each object is built from references to earlier ones, and C++ initialises members in the order
  // of their declaration, not of this list. Moving a member below, say screen above backend, would
  // hand out a reference to an object not yet constructed.
  RecordRun()
      : dos(tarnix::host::DriveMap()),
        engine(dos.resolver()),
        screen(backend),
        console(screen),
        interpreter(dos, console),
        runner(interpreter, dos, screen),
        run(environment, engine, screen, dos, interpreter, runner) {
    const fs::path home = bench_dir() / "edition";
    fs::create_directories(home);
    tarnix::tools::make_product_table((home / "TARNIX").string(), 1000, 1);
    // The table is opened further down by its bare name, so the change of folder has to succeed
    // first; the exception stops the run otherwise.
    if (!dos.cd(dos.to_dos(home.string())).ok()) throw std::runtime_error("no edition folder");
    // substr(2) drops the drive letter and colon: a path such as C:\X is stored as \X.
    run.set_text("EXEDIR", dos.to_dos(home.string()).substr(2));
    run.set_text("NORM", "w/b");
    run.set_text("HI", "+gr/b");
    run.set_text("REVERSE", "n/w");
    run.set_text("TITLE", "Tarnix Product Directory");
    run.set_text("CNOTICE", ", bench");
    engine.use("TARNIX", "DBUTIL");
    engine.go_top();
  }
  tarnix::host::ProcessEnvironment environment;  // none of the bench process's variables
  tarnix::host::Dos dos;
  tarnix::table::Engine engine;
  tarnix::screen::HeadlessBackend backend;
  tarnix::screen::Screen screen;
  tarnix::host::ScreenConsole console;
  tarnix::host::CommandInterpreter interpreter;
  tarnix::services::CommandRunner runner;
  tarnix::startup::ProgramRun run;
};

void BM_RecordScreenRedraw(benchmark::State& state) {
  RecordRun r;
  for (auto _ : state) {
    // Moving on after each drawing gives the next iteration another record. At the end of the
    // table it goes back to the top, so a redraw always has a record to show.
    benchmark::DoNotOptimize(tarnix::record::draw_record(r.run));
    r.engine.skip(1);
    if (r.engine.eof()) r.engine.go_top();
  }
}
BENCHMARK(BM_RecordScreenRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN() because the folder has to be removed after the last
// benchmark. If a filter left out every benchmark that uses it, this call of bench_dir() creates
// the folder and it is removed at once.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(bench_dir());
  return 0;
}
