#pragma once
// The CSV and JSON exports of the whole product table, in record order. The records are
// formatted in slices on several threads, each with its own view of the table, and written
// in order, so the export keeps pace with the disk. Records marked deleted are written too,
// with true in the last column, DELETED.
#include "cli/output.h"
#include "platform/table/engine.h"

namespace tarnix::cli {

enum class ExportFormat { Csv, Json };

// Writes every record of the table open in the current work area of `engine` (its file
// `table_name`). Throws RuntimeError when the table cannot be read.
void export_table(table::Engine& engine, std::string_view table_name, ExportFormat format,
                  Output& out);

}  // namespace tarnix::cli
