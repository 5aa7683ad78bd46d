/*
 * Exports the table by splitting its record numbers into fixed slices, which workers format into
 * memory in parallel, each on an engine of its own. The calling thread then writes the finished
 * texts in slice order, so the output order does not depend on which thread ends first. Work goes
 * in rounds of at most one slice per worker, which also bounds the text held in memory.
 */
#include "cli/table_export.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "cli/record_formatter.h"
#include "platform/table/parallel.h"

namespace tarnix::cli {
namespace {

constexpr std::uint32_t slice_records = 8192;

// One thread's own engine on the same table files, and the text of its current slice.
class SliceWriter {
 public:
  // The resolver ignores the name it is asked for and returns the files already resolved by the
  // caller, so the name given to use() selects nothing. The formatter is made only once the table
  // is open.
  SliceWriter(const table::ResolvedFile& dbf, const table::ResolvedFile& dbt, ExportFormat format)
      : engine_([dbf, dbt](std::string_view, std::string_view ext) {
          return ext == ".DBF" || ext == ".dbf" ? dbf : dbt;
        }),
        format_(format) {
    engine_.use("TABLE", "EXPORT");
    formatter_ = std::make_unique<RecordFormatter>(engine_, true);
  }

  void header(std::string& out) const {
    if (format_ == ExportFormat::Csv) formatter_->append_csv_header(out);
  }

  // Formats records first..last (record numbers, inclusive); keeps an error for the caller.
  void format(std::uint32_t first, std::uint32_t last) {
    // Clearing here lets one writer serve a new slice in each round.
    text_.clear();
    try {
      engine_.go_to(first);
      for (; !engine_.eof() && engine_.recno() <= last; engine_.skip(1)) append_record();
    } catch (...) {
      // Kept rather than thrown, so that it surfaces on the calling thread through rethrow().
      error_ = std::current_exception();
    }
  }

  const std::string& text() const { return text_; }
  void rethrow() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void append_record() {
    if (format_ == ExportFormat::Json) {
      formatter_->append_json(text_);
      text_ += '\n';
    } else {
      formatter_->append_csv(text_);
    }
  }

  table::Engine engine_;
  ExportFormat format_;
  std::unique_ptr<RecordFormatter> formatter_;
  std::string text_;
  std::exception_ptr error_;
};

// 20000 records make (20000 + 8191) / 8192 = 3 slices, so 3 workers even on 16 cores. An empty
// table still gets one, which the header needs.
unsigned worker_count(std::uint32_t records) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto slices = static_cast<unsigned>((records + slice_records - 1) / slice_records);
  return std::clamp(std::min(cores, 8u), 1u, std::max(1u, slices));
}

}  // namespace

void export_table(table::Engine& engine, std::string_view table_name, ExportFormat format,
                  Output& out) {
  const table::ResolvedFile dbf = engine.resolve(table_name, ".DBF");
  const table::ResolvedFile dbt = engine.resolve(table_name, ".DBT");
  const std::uint32_t records = engine.reccount();
  std::vector<std::unique_ptr<SliceWriter>> writers;
  for (unsigned i = 0; i < worker_count(records); ++i) {
    writers.push_back(std::make_unique<SliceWriter>(dbf, dbt, format));
  }
  writers.front()->header(out.buffer());
  for (std::uint32_t first = 1; first <= records;) {
    const std::uint32_t round_first = first;
    std::size_t used = 0;
    // With 20000 records and 2 writers, the first round covers 1-8192 and 8193-16384, and the
    // second uses one writer for 16385-20000.
    for (; used < writers.size() && first <= records; ++used) first += slice_records;
    table::run_parallel(static_cast<unsigned>(used), [&](unsigned i) {
      const std::uint32_t slice_first = round_first + i * slice_records;
      writers[i]->format(slice_first, std::min(records, slice_first + slice_records - 1));
    });
    for (std::size_t i = 0; i < used; ++i) {
      // Checked before writing, so a failed slice adds nothing, while the slices before it are
      // already written.
      writers[i]->rethrow();
      out.write(writers[i]->text());
    }
  }
}

}  // namespace tarnix::cli
