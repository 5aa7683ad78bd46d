#pragma once
// The dump tool's three printers: tables as CSV, index files, memory files.
#include <ostream>
#include <string>

namespace tarnix::dump {

void dump_table(const std::string& path, std::ostream& out);
void dump_index(const std::string& path, std::ostream& out);
void dump_memory(const std::string& path, std::ostream& out);

}  // namespace tarnix::dump
