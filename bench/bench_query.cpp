// The query language on a large edition, as the list view and `tarnix search` use it.
//   bench_query --task keys DIR WORD    types WORD one letter at a time, as at the query line:
//                                       per key, ms to the first stage (names, vendors, types,
//                                       file names) and to the complete answer; then the empty
//                                       query (the list view's first screen) and the memory
//   bench_query --task search DIR WORD  one complete search, printing seconds
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "query/catalog.h"
#include "query/search.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tarnix;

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
      table::TableFiles{dir + "/TARNIX.DBF", "TARNIX.DBF", dir + "/TARNIX.DBT", "TARNIX.DBT"});
}

struct Timing {
  double first = -1, complete = -1;
  std::size_t hits = 0;
};

Timing time_query(const query::Catalog& catalog, const std::string& text) {
  const query::Query parsed = query::parse(text);
  const std::atomic<bool> never{false};
  Timing t;
  const auto start = Clock::now();
  query::search_in_stages(catalog, parsed, {}, never, [&](const query::Results& r) {
    if (t.first < 0) t.first = ms_since(start);
    if (r.complete) t.complete = ms_since(start), t.hits = r.hits.size();
  });
  return t;
}

int keys(const std::string& dir, const std::string& word) {
  const query::Catalog catalog = open(dir);
  double worst_first = 0, worst_complete = 0;
  for (std::size_t n = 1; n <= word.size(); ++n) {
    const Timing t = time_query(catalog, word.substr(0, n));
    std::printf("KEY %-20s first %8.1f ms  complete %8.1f ms  %zu found\n",
                word.substr(0, n).c_str(), t.first, t.complete, t.hits);
    worst_first = std::max(worst_first, t.first);
    worst_complete = std::max(worst_complete, t.complete);
  }
  std::printf("WORST first %.1f ms complete %.1f ms\n", worst_first, worst_complete);
  const Timing all = time_query(catalog, "");
  std::printf("EMPTY first %.1f ms complete %.1f ms %zu found\n", all.first, all.complete,
              all.hits);
  std::printf("MEMORY %.1f MB beyond mapped files (after the empty query)\n", anonymous_mb());
  return 0;
}

int search(const std::string& dir, const std::string& word) {
  const auto start = Clock::now();
  const query::Catalog catalog = open(dir);
  const query::Results r = query::search(catalog, query::parse(word), {});
  std::printf("%.6f %zu\n", ms_since(start) / 1000.0, r.hits.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--task") {
    const std::string task = argv[2];
    if (task == "keys") return keys(argv[3], argv[4]);
    if (task == "search") return search(argv[3], argv[4]);
  }
  std::fputs("usage: bench_query --task keys|search DIR WORD\n", stderr);
  return 2;
}
