#pragma once
// Builds the six standard index files of the product table in the current work area, with
// the progress line "Indexing by: type, name, ..." on row 5 of a cleared screen, then leaves
// the table ordered by NAME on its first record.
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/table/engine.h"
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
// current work area (damaged header, wrong size, or built from another state of the table);
// with `missing_too` also when one does not exist. Only the headers are read; damage inside
// the entries is found as they are read (see heal_indexes_when_damaged).
bool indexes_stale(ProgramRun& run, bool missing_too);

// The six builds as jobs for Engine::index_together, each on its rebuild_key when
// `keep_keys`; visible_last_job() is NAME's place among them.
std::vector<table::IndexJob> standard_index_jobs(ProgramRun& run, bool keep_keys);
std::size_t visible_last_job();

// Makes the engine rebuild an index whose entries turn out damaged while the program runs:
// the six standard ones together with the CINDEX progress line (the screen is restored
// afterwards), any other on the key its header holds. `rebuild_six`, when given, replaces the
// screen's way of rebuilding the six.
void heal_indexes_when_damaged(ProgramRun& run, std::function<void()> rebuild_six = {});

// True when the index file exists but is not sound or not built from the current table as
// it is now (every entry is checked).
bool index_needs_rebuild(ProgramRun& run, std::string_view file);

// Removes temporary files that killed writers left in the program directory.
void remove_leftover_temporaries(ProgramRun& run);

// CINDEX for indexes found stale or damaged: the same progress line, each index on its
// rebuild_key, then NAME in control on the first record. The six files of a build become
// visible together, NAME last, so a build cut short is done again at the next start.
void rebuild_indexes(ProgramRun& run);

}  // namespace tarnix::startup
