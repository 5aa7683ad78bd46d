#pragma once
// The look-ups of the main menu. Each sets up the product table (index, seek, filter), then
// shows the record screen on the first product to show, or "Not found".
#include <string_view>

#include "program/program_run.h"

namespace tarnix::menu {

void name_lookup(startup::ProgramRun& run);          // 1
void vendor_lookup(startup::ProgramRun& run);        // 2
void type_lookup(startup::ProgramRun& run);          // 3
void file_name_lookup(startup::ProgramRun& run);     // 4
void release_date_lookup(startup::ProgramRun& run);  // 5
void change_date_lookup(startup::ProgramRun& run);   // 6
void free_text_search(startup::ProgramRun& run);     // 8

// Closes the product table's indexes, opens `index_file` alone and goes to the first record.
void open_index(startup::ProgramRun& run, std::string_view index_file);

}  // namespace tarnix::menu
