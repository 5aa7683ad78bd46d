#pragma once
// Builds the six standard index files of the product table in the current work area, with
// the progress line "Indexing by: type, name, ..." on row 5 of a cleared screen, then leaves
// the table ordered by NAME on its first record.
#include <span>
#include <string_view>

#include "program/program_run.h"

namespace tarnix::startup {

void cindex(ProgramRun& run);

// The six standard indexes in the order they are built.
struct IndexStep {
  std::string_view label;  // written on row 5 while the index is built
  std::string_view key;
  std::string_view file;
};
std::span<const IndexStep> standard_indexes();

// The key an index is built again on when it no longer matches its table: the key it was
// built on when that is one this program builds for the file (LIBNAME may hold
// "upper(catname)", built by the removal of installed products), else the standard key.
std::string_view rebuild_key(ProgramRun& run, const IndexStep& step);

// True when one of the six index files exists but no longer matches the product table in the
// current work area (damaged, or built from another state of the table); with `missing_too`
// also when one does not exist. The files are checked side by side.
bool indexes_stale(ProgramRun& run, bool missing_too);

// CINDEX for indexes found stale or damaged: the same progress line, each index on its
// rebuild_key, then NAME in control on the first record.
void rebuild_indexes(ProgramRun& run);

}  // namespace tarnix::startup
