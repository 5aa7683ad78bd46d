// The query language on a large edition, as the list view and `tarnix search` use it.
//   bench_query --task keys DIR WORD    types WORD one letter at a time, as at the query line:
//                                       per key, ms to the first screen of matches (26 rows in
//                                       their final order, as at 132 x 43) and to the complete
//                                       answer (the median of RUNS runs, default 3), the CPU
//                                       time and every stage; then the empty query (the list
//                                       view's first screen) and the memory
//   bench_query --task search DIR WORD  one complete search, printing seconds
//   bench_query --task burst DIR WORD   types WORD in one burst through the list view's worker
//                                       (as a paste), from a fresh catalog: ms from the first
//                                       key to the last query's first screen and complete answer
//   bench_query --task names DIR N      the names in order made from NAME.NTX and from scratch,
//                                       N times each: ms, and whether the orders are the same
//   bench_query --task memory DIR N     N queries through the list view's worker, typed in
//                                       bursts (each key cancels the query before), printing
//                                       the memory beyond the mapped files every 100 queries
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "browse/search_worker.h"
#include "platform/table/heap_release.h"
#include "query/catalog.h"
#include "query/name_order.h"
#include "query/search.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tarnix;

// CPU time of every thread of the process so far, in ms: with the wall time, it shows how much
// of the machine a query got (a loaded machine stretches the wall time, not this).
double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory that is not a mapped file (heap, stacks), in MB.
double anonymous_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("RssAnon:")) return std::stod(line.substr(8)) / 1024.0;
  }
  return -1;
}

query::Catalog open(const std::string& dir) {
  return query::Catalog(
      table::TableFiles{dir + "/TARNIX.DBF", "TARNIX.DBF", dir + "/TARNIX.DBT", "TARNIX.DBT"},
      dir + "/NAME.NTX");
}

// Rows of results the list view shows at 132 x 43: its first screen.
constexpr std::size_t kScreenRows = 26;

struct Timing {
  double first = -1, screen = -1, complete = -1;
  std::size_t hits = 0;
  std::string stages;  // ms and hits of every report
  double cpu = 0;      // CPU ms of the whole query
};

Timing time_query(const query::Catalog& catalog, const std::string& text) {
  const query::Query parsed = query::parse(text);
  const std::atomic<bool> never{false};
  Timing t;
  std::vector<std::pair<double, std::size_t>> reports;  // ms, hits in their final order
  const auto start = Clock::now();
  const double cpu_start = cpu_ms();
  query::search_in_stages(catalog, parsed, {}, never, [&](const query::Results& r) {
    const double ms = ms_since(start);
    reports.emplace_back(ms, r.ordered);
    char stage[64];
    std::snprintf(stage, sizeof stage, " %.1f/%zu", ms, r.ordered);
    t.stages += stage;
    if (r.complete) t.complete = ms, t.hits = r.hits.size();
  });
  t.cpu = cpu_ms() - cpu_start;
  // The first screen is there when a report holds as many rows as it shows (or all there are).
  for (const auto& [ms, ordered] : reports) {
    if (t.first < 0) t.first = ms;
    if (t.screen < 0 && ordered >= std::min(kScreenRows, t.hits)) t.screen = ms;
  }
  return t;
}

// The run with the median complete time of `runs` runs (a loaded machine makes single runs
// jump).
Timing median_query(const query::Catalog& catalog, const std::string& text, int runs) {
  std::vector<Timing> all;
  for (int i = 0; i < runs; ++i) all.push_back(time_query(catalog, text));
  std::sort(all.begin(), all.end(),
            [](const Timing& a, const Timing& b) { return a.complete < b.complete; });
  return all[all.size() / 2];
}

int keys(const std::string& dir, const std::string& word) {
  const char* runs_text = std::getenv("RUNS");
  const int runs = std::max(1, runs_text ? std::atoi(runs_text) : 3);
  const query::Catalog catalog = open(dir);
  // The list view starts with the empty query, which puts the names in order once.
  const Timing start = time_query(catalog, "");
  std::printf("START screen %.1f ms complete %.1f ms %zu found (names put in order)\n",
              start.screen, start.complete, start.hits);
  double worst_screen = 0, worst_complete = 0;
  for (std::size_t n = 1; n <= word.size(); ++n) {
    const Timing t = median_query(catalog, word.substr(0, n), runs);
    std::printf(
        "KEY %-12s screen %7.1f ms  complete %7.1f ms  cpu %7.1f ms  %7zu found  (ms/ordered:%s)\n",
        word.substr(0, n).c_str(), t.screen, t.complete, t.cpu, t.hits, t.stages.c_str());
    worst_screen = std::max(worst_screen, t.screen);
    worst_complete = std::max(worst_complete, t.complete);
  }
  std::printf("WORST %s screen %.1f ms complete %.1f ms\n", word.c_str(), worst_screen,
              worst_complete);
  const Timing all = time_query(catalog, "");
  std::printf("EMPTY screen %.1f ms complete %.1f ms %zu found\n", all.screen, all.complete,
              all.hits);
  std::printf("MEMORY %.1f MB beyond mapped files (after the empty query)\n", anonymous_mb());
  return 0;
}

// The names in order made from NAME.NTX's order and from scratch, RUNS times each, alternately:
// ms of each (the median), and whether both orders are the same.
int names(const std::string& dir, int runs) {
  std::vector<double> from_index, from_scratch;
  bool same = true;
  for (int i = 0; i < runs; ++i) {
    const query::Catalog indexed = open(dir);
    auto start = Clock::now();
    const std::vector<std::uint32_t> order = indexed.name_order().records();
    from_index.push_back(ms_since(start));
    const query::Catalog plain(
        table::TableFiles{dir + "/TARNIX.DBF", "TARNIX.DBF", dir + "/TARNIX.DBT", "TARNIX.DBT"});
    start = Clock::now();
    same = same && plain.name_order().records() == order;
    from_scratch.push_back(ms_since(start));
  }
  std::sort(from_index.begin(), from_index.end());
  std::sort(from_scratch.begin(), from_scratch.end());
  std::printf("NAMES in order from NAME.NTX %.1f ms, from scratch %.1f ms (median of %d), %s\n",
              from_index[from_index.size() / 2], from_scratch[from_scratch.size() / 2], runs,
              same ? "the same order" : "DIFFERENT ORDERS");
  return same ? 0 : 1;
}

int search(const std::string& dir, const std::string& word) {
  const auto start = Clock::now();
  const query::Catalog catalog = open(dir);
  const query::Results r = query::search(catalog, query::parse(word), {});
  std::printf("%.6f %zu\n", ms_since(start) / 1000.0, r.hits.size());
  return 0;
}

int burst(const std::string& dir, const std::string& word) {
  const query::Catalog catalog = open(dir);
  // WARM=1: after the list view's first screen (the empty query), as when typing starts later.
  if (const char* warm = std::getenv("WARM"); warm && std::string(warm) == "1") {
    time_query(catalog, "");
  }
  // STAGES=1: every answer the view takes, with its time and rows.
  const bool stages = std::getenv("STAGES") != nullptr;
  browse::SearchWorker worker(catalog);
  const auto start = Clock::now();
  for (std::size_t n = 1; n <= word.size(); ++n) {
    worker.start(query::parse(word.substr(0, n)), {}, browse::SortBy::Relevance, false);
  }
  double screen = -1;
  browse::Answer answer;
  for (;;) {
    const bool busy = worker.busy();
    if (worker.take(answer)) {
      if (stages) {
        std::printf("  %.1f ms %zu%s\n", ms_since(start), answer.hits.size(),
                    answer.complete ? " complete" : "");
      }
      if (screen < 0 && (answer.hits.size() >= kScreenRows || answer.complete)) {
        screen = ms_since(start);
      }
      if (answer.complete) break;
    } else if (!busy) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::printf("BURST %-12s screen %7.1f ms  complete %7.1f ms  %zu found\n", word.c_str(), screen,
              ms_since(start), answer.hits.size());
  return 0;
}

// The words typed over and over: short and long ones, a miss, a two-word query, a field term,
// a typing error.
int memory(const std::string& dir, int queries) {
  const query::Catalog catalog = open(dir);
  const std::vector<std::string> words = {"ab",       "lantern", "xyzzyplugh", "star quest",
                                          "vendor:a", "abacsu",  "x",          "quixotrombe"};
  std::printf("MEMORY start %.1f MB beyond mapped files\n", anonymous_mb());
  browse::SearchWorker worker(catalog);
  browse::Answer answer;
  int done = 0;
  const auto settle = [&] {
    while (worker.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.take(answer);
  };
  for (std::size_t w = 0; done < queries; ++w) {
    const std::string& word = words[w % words.size()];
    // Every key of the word at once, as a paste: each cancels the one before.
    for (std::size_t n = 1; n <= word.size() && done < queries; ++n, ++done) {
      worker.start(query::parse(word.substr(0, n)), {}, browse::SortBy::Relevance, false);
      if (done % 100 == 99) {
        settle();
        std::printf("MEMORY after %d queries %.1f MB\n", done + 1, anonymous_mb());
        std::fflush(stdout);
      }
    }
    settle();
  }
  std::printf("MEMORY end %.1f MB beyond mapped files\n", anonymous_mb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tarnix::table::return_large_blocks_to_the_system();  // as the program does
  if (argc == 5 && std::string(argv[1]) == "--task") {
    const std::string task = argv[2];
    if (task == "keys") return keys(argv[3], argv[4]);
    if (task == "search") return search(argv[3], argv[4]);
    if (task == "burst") return burst(argv[3], argv[4]);
    if (task == "memory") return memory(argv[3], std::atoi(argv[4]));
    if (task == "names") return names(argv[3], std::max(1, std::atoi(argv[4])));
  }
  std::fputs("usage: bench_query --task keys|search|burst DIR WORD, --task memory|names DIR N\n",
             stderr);
  return 2;
}
