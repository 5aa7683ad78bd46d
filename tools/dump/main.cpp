// tarnix-dump FILE...: prints tables as CSV, index files and memory files in readable form.
// The kind is taken from the extension (.ntx index, .mem memory file, anything else a table);
// --table, --index or --mem before the files says it outright.
#include <iostream>
#include <string>
#include <vector>

#include "dump.h"
#include "platform/runtime_error.h"

namespace {

// The result keeps its dot, so "ed/MAIN.NTX" gives ".ntx". A dot before the last slash belongs to
// a folder name: in "ed.v2/MAIN" the dot is at 2 and the slash at 5, so the result is empty and
// dump_one picks the table printer.
std::string lower_extension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  // std::tolower is undefined for negative values other than EOF, which a plain char above 127 can
  // be, hence the cast through unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

void dump_one(const std::string& path, std::string kind) {
  if (kind.empty()) {
    const std::string ext = lower_extension(path);
    kind = ext == ".ntx" ? "index" : ext == ".mem" ? "mem" : "table";
  }
  if (kind == "index")
    tarnix::dump::dump_index(path, std::cout);
  else if (kind == "mem")
    tarnix::dump::dump_memory(path, std::cout);
  else
    tarnix::dump::dump_table(path, std::cout);
}

constexpr const char* usage_text =
    "usage: tarnix-dump [--table|--index|--mem] FILE...\n"
    "  tables print as CSV (UTF-8): _recno, _deleted, then every field, memo text included\n"
    "  index files (.ntx) print their header, then key and record number per entry\n"
    "  memory files (.mem) print one variable per line: name, type, value\n";

// Status 2 marks a wrong command line, apart from the 1 that main returns when a file could not be
// dumped.
int usage() {
  std::cerr << usage_text;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string kind;
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage_text;
    return 0;
  }
  // Only the first argument is read as an option; a later "--mem" is taken as a file name. A bare
  // "--" leaves kind empty and ends in usage().
  if (!args.empty() && args[0].starts_with("--")) {
    kind = args[0].substr(2);
    args.erase(args.begin());
    if (kind != "table" && kind != "index" && kind != "mem") return usage();
  }
  if (args.empty()) return usage();
  int status = 0;
  for (const std::string& path : args) {
    // Catching inside the loop lets the remaining files print after one fails, while status stays
    // 1.
    try {
      dump_one(path, kind);
    } catch (const tarnix::RuntimeError& e) {
      std::cerr << "tarnix-dump: " << path << ": " << e.description;
      if (e.os_error) std::cerr << " (" << e.os_error << ")";
      std::cerr << '\n';
      status = 1;
    }
  }
  return status;
}
