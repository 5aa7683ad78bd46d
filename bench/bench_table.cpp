// Table engine benchmarks over a product table made by the sample maker.
//
//   bench_table                      Google Benchmark runs on a table of TARNIX_BENCH_PRODUCTS
//                                    products (default 100,000) made in a temporary directory
//   bench_table --task NAME DIR ...  one measured task over DIR/TARNIX, printing seconds
//                                    (used by bench/vs-sqlite):
//       index DIR          builds the six standard indexes; prints seconds and peak memory
//       open DIR           opens the table and index NAME (median of 200)
//       seek DIR           prefix seeks in index NAME (median of 20,000)
//       filter DIR WORD    free-text filter from the top to the end; prints seconds and matches
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/table/engine.h"
#include "sample/sample_edition.h"

namespace {

using tarnix::table::Engine;
using tarnix::table::Value;
using Clock = std::chrono::steady_clock;

// True for a record whose joined fields contain the variable TEXT. The fields are put in capitals
// and the word is not, so the word is expected in capitals. TEXT must be set before the filter is
// first tried.
constexpr const char* free_text_filter =
    "text$uppe(name+vendor+phones+catname+address1+address2+address3+price+type+descriptio+advert)";

// A key expression and the index file it goes to, without the extension. The file name need not
// follow the field: catname goes to LIBNAME.
struct StandardIndex {
  const char* key;
  const char* file;
};
constexpr StandardIndex standard_indexes[] = {
    {"uppe(type)", "TYPE"}, {"uppe(name)", "NAME"}, {"uppe(vendor)", "VENDOR"},
    {"catname", "LIBNAME"}, {"reldate", "RELDATE"}, {"adddate", "ADDDATE"},
};

tarnix::table::FileResolver resolver_in(const std::string& dir) {
  // Takes dir by value because the engine keeps using the resolver after the caller's string may
  // be gone. Only the host path gets the folder in front; the rest of the answer stays as
  // resolved.
  return [dir](std::string_view name, std::string_view ext) {
    auto f = tarnix::table::resolve_as_given(name, ext);
    f.host_path = dir + "/" + f.host_path;
    return f;
  };
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak of anonymous (allocated, not file-mapped) memory while `work` runs, in bytes.
class AnonPeak {
 public:
  AnonPeak() : thread_([this] { watch(); }) {}
  ~AnonPeak() { stop(); }
  // Ends the sampling and returns the highest value seen. The join comes before the read, so the
  // result is final. The joinable test lets the destructor call it again after an explicit stop.
  long long stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    return peak_;
  }

 private:
  // Reads the RssAnon line of /proc/self/status, given in kB, and returns bytes, or 0 if there is
  // no such line.
  static long long rss_anon() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
      if (word == "RssAnon:") {
        long long kb = 0;
        status >> kb;
        return kb * 1024;
      }
    return 0;
  }
  // Samples about every 2 ms, so a rise and fall between two samples goes unseen. This thread
  // alone writes peak_, so the separate load and store lose nothing.
  void watch() {
    while (running_) {
      peak_ = std::max(peak_.load(), rss_anon());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::atomic<bool> running_{true};
  std::atomic<long long> peak_{0};
  // Declared last, so both atomics are initialized before the thread starts to use them.
  std::thread thread_;
};

// Takes the beginnings of names spread over the table, so the seeks land in different parts of the
// index. It leaves NAME as the current index, which the callers rely on for their seeks. The table
// must not be empty, because the record count is a divisor.
std::vector<std::string> seek_prefixes(Engine& engine, int count) {
  std::vector<std::string> prefixes;
  engine.set_index("NAME");
  const std::uint32_t records = engine.reccount();
  for (int i = 0; i < count; ++i) {
    // Steps of 7919 records, wrapped at the end: with 100,000 records, i = 0, 1 and 13 give
    // records 1, 7920 and 2948. The 1 is added because record numbers start at 1.
    engine.go_to(1 + static_cast<std::uint32_t>((i * 7919ULL) % records));
    std::string name = engine.evaluate("upper(trim(name))").as_text();
    // Lengths go round 3, 4, 5 and 6; a shorter name is used whole.
    prefixes.push_back(name.substr(0, 3 + i % 4));
  }
  return prefixes;
}

// Sorts its own copy, so the caller's order is kept. For an even count it returns the upper of the
// two middle values: index 100 of 200. The list must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int task_index(const std::string& dir) {
  Engine engine(resolver_in(dir));
  engine.use("TARNIX", "DBUTIL");
  const long long before = AnonPeak().stop();
  AnonPeak peak;
  const auto start = Clock::now();
  for (const auto& index : standard_indexes) engine.index_on(index.key, index.file);
  const double elapsed = seconds_since(start);
  const long long anon = peak.stop() - before;
  long long largest = 0;
  for (const auto& index : standard_indexes)
    largest =
        std::max<long long>(largest, std::filesystem::file_size(dir + "/" + index.file + ".NTX"));
  // The seconds go alone to standard output and the other figures to standard error, so a calling
  // script can read the number without parsing. The filter task does the same.
  std::printf("%.6f\n", elapsed);
  std::fprintf(stderr, "peak anonymous memory %.1f MB, largest index %.1f MB\n", anon / 1e6,
               largest / 1e6);
  return 0;
}

int task_open(const std::string& dir) {
  std::vector<double> times;
  for (int i = 0; i < 200; ++i) {
    // The clock covers making the engine, opening both files and going to the first record. The
    // time is taken before the closing brace, so closing is not included.
    const auto start = Clock::now();
    Engine engine(resolver_in(dir));
    engine.use("TARNIX", "DBUTIL");
    engine.set_index("NAME");
    engine.go_top();
    times.push_back(seconds_since(start));
  }
  std::printf("%.9f\n", median(times));
  return 0;
}

int task_seek(const std::string& dir) {
  Engine engine(resolver_in(dir));
  engine.use("TARNIX", "DBUTIL");
  const auto prefixes = seek_prefixes(engine, 20000);
  std::vector<double> times;
  for (const auto& p : prefixes) {
    // Made before the clock starts, so only the seek itself is timed.
    const Value sought = Value::text(p);
    const auto start = Clock::now();
    engine.seek(sought);
    times.push_back(seconds_since(start));
  }
  std::printf("%.9f\n", median(times));
  return 0;
}

int task_filter(const std::string& dir, const std::string& word) {
  Engine engine(resolver_in(dir));
  engine.use("TARNIX", "DBUTIL");
  engine.vars().set("TEXT", Value::text(word));
  const auto start = Clock::now();
  engine.set_filter(free_text_filter);
  long matches = 0;
  // With the filter set, skip(1) goes on to the next matching record, so the passes of this loop
  // are the matches, while the time covers every record tested.
  for (engine.go_top(); !engine.eof(); engine.skip(1)) ++matches;
  const double elapsed = seconds_since(start);
  std::printf("%.6f\n", elapsed);
  std::fprintf(stderr, "%ld matches\n", matches);
  return 0;
}

// Relies on main having checked that argv[2] exists. The folder defaults to the current one. A
// filter task without a word is treated as an unknown task and returns 2.
int run_task(int argc, char** argv) {
  const std::string task = argv[2];
  const std::string dir = argc > 3 ? argv[3] : ".";
  if (task == "index") return task_index(dir);
  if (task == "open") return task_open(dir);
  if (task == "seek") return task_seek(dir);
  if (task == "filter" && argc > 4) return task_filter(dir, argv[4]);
  std::fprintf(stderr, "unknown task\n");
  return 2;
}

// The table the Google Benchmark runs share.
const std::string& bench_dir() {
  static const std::string dir = [] {
    const char* env = std::getenv("TARNIX_BENCH_PRODUCTS");
    const int products = env ? std::atoi(env) : 100000;
    std::string path = (std::filesystem::temp_directory_path() / "tarnix-bench-XXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX in place, so path has to be a string that can
    // be changed.
    if (!mkdtemp(path.data())) std::abort();
    tarnix::tools::make_product_table(path + "/TARNIX", products, 1);
    Engine engine(resolver_in(path));
    engine.use("TARNIX");
    // Several benchmarks below open NAME without building it, so it is made together with the
    // table. The engine closes when the lambda ends.
    engine.index_on("uppe(name)", "NAME");
    return path;
  }();
  return dir;
}

void BM_BuildNameIndex(benchmark::State& state) {
  Engine engine(resolver_in(bench_dir()));
  engine.use("TARNIX");
  // Written to a file of its own, so the NAME index the other benchmarks share is left alone.
  for (auto _ : state) engine.index_on("uppe(name)", "BENCH");
}
BENCHMARK(BM_BuildNameIndex)->Unit(benchmark::kMillisecond);

void BM_OpenTableAndIndex(benchmark::State& state) {
  // Here the engine is also destroyed inside the timed loop, so closing counts, unlike in the open
  // task.
  for (auto _ : state) {
    Engine engine(resolver_in(bench_dir()));
    engine.use("TARNIX");
    engine.set_index("NAME");
    engine.go_top();
  }
}
BENCHMARK(BM_OpenTableAndIndex)->Unit(benchmark::kMicrosecond);

// The start-up check that an index still fits its table reads every entry.
void BM_IndexMatchesTable(benchmark::State& state) {
  Engine engine(resolver_in(bench_dir()));
  engine.use("TARNIX");
  for (auto _ : state) benchmark::DoNotOptimize(engine.index_matches_table("NAME"));
}
BENCHMARK(BM_IndexMatchesTable)->Unit(benchmark::kMillisecond);

void BM_PrefixSeek(benchmark::State& state) {
  Engine engine(resolver_in(bench_dir()));
  engine.use("TARNIX");
  // Prepared outside the loop. The call also selects the NAME index, which is why there is no
  // set_index here.
  const auto prefixes = seek_prefixes(engine, 1000);
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine.seek(Value::text(prefixes[i++ % prefixes.size()])));
}
BENCHMARK(BM_PrefixSeek);

void BM_FreeTextFilter(benchmark::State& state) {
  Engine engine(resolver_in(bench_dir()));
  engine.use("TARNIX");
  engine.vars().set("TEXT", Value::text("QUIXOTROMBE"));
  engine.set_filter(free_text_filter);
  for (auto _ : state) {
    long matches = 0;
    // Each pass starts again from the top; the filter set above stays in force.
    for (engine.go_top(); !engine.eof(); engine.skip(1)) ++matches;
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_FreeTextFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Handled before the library is initialized, so a task neither makes the temporary table nor has
  // its arguments read as benchmark options.
  if (argc > 2 && std::string(argv[1]) == "--task") return run_task(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench_dir();  // the table is made before any measurement
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, so leftover files cannot turn a
  // finished run into a crash.
  std::filesystem::remove_all(bench_dir(), ignored);
  return 0;
}
