#pragma once
// Builds an index file: keys taken from every record (in parallel), sorted, laid out in
// memory, written under a temporary name and renamed into place.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/table/big_array.h"
#include "platform/table/expression_nodes.h"

namespace tarnix::table {

class AtomicFile;

// Writes a finished index file on a thread of its own, so the next index of a set is built
// while the system copies this one's bytes (on the calling thread when no thread can start).
class IndexWriter {
 public:
  IndexWriter() = default;
  IndexWriter(const IndexWriter&) = delete;
  IndexWriter& operator=(const IndexWriter&) = delete;
  ~IndexWriter();  // waits for the write under way; its failure is dropped
  // Waits for the write under way (rethrowing its failure), then writes `bytes` to `file`;
  // both must stay until finish().
  void start(AtomicFile& file, std::string_view bytes);
  // Waits for the write under way; rethrows its failure.
  void finish();

 private:
  std::thread thread_;
  std::exception_ptr error_;
};

// Working memory of index builds, kept from one build to the next.
struct IndexScratch {
  Arena items, placed, buckets, side;
  Arena file;          // the bytes of the file being written
  IndexWriter writer;  // writes `file`; finish() before taking it again or committing
  // Room for builds over `records` records with keys of up to `key_width` bytes, taken at once.
  void reserve(std::uint32_t records, std::size_t key_width);
};

struct IndexBuild {
  std::shared_ptr<const DbfTable> table;
  std::string key_text;
  // Compiles the key text with the index's area bound to `cursor`.
  std::function<std::unique_ptr<detail::CompiledExpression>(detail::Cursor& cursor)> compile;
  std::string host_path, shown_path;
  std::function<void(std::uint32_t done, std::uint32_t total)> progress;
  IndexScratch* scratch = nullptr;  // none: the build has its own
};

// Builds the file under its temporary name and hands it back not yet in place: commit() makes
// it visible (several builds can then appear together). With a shared scratch the file may
// still be being written: scratch->writer.finish() before the commit, and the scratch must
// end before the file does.
std::unique_ptr<AtomicFile> build_index_file(const IndexBuild& build);
// Builds and commits at once.
void build_index(const IndexBuild& build);

}  // namespace tarnix::table
