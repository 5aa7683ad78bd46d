#pragma once
// Builds an index file: keys taken from every record (in parallel), sorted, written under a
// temporary name and renamed into place.
#include <functional>
#include <memory>
#include <string>

#include "platform/table/big_array.h"
#include "platform/table/expression_nodes.h"

namespace tarnix::table {

// Working memory of index builds, kept from one build to the next.
struct IndexScratch {
  Arena items, placed, buckets, side;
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

class AtomicFile;

// Builds the file under its temporary name and hands it back written but not yet in place:
// commit() makes it visible (several builds can then appear together).
std::unique_ptr<AtomicFile> build_index_file(const IndexBuild& build);
// Builds and commits at once.
void build_index(const IndexBuild& build);

}  // namespace tarnix::table
