#pragma once
// Small fixtures for the host tests: file writing, running a tool (and the test kit's
// temporary directory).
#include <string>
#include <string_view>
#include <vector>

#include "testkit/temp_dir.h"

namespace tarnix::host::testing {

using testkit::TempDir;

void write_host_file(const std::string& path, std::string_view bytes);
std::string read_host_file(const std::string& path);
bool host_exists(const std::string& path);

struct ToolResult {
  int status = -1;
  std::string output;
};
// Runs a host tool (argument vector, no shell) and keeps what it printed.
ToolResult run_tool(const std::vector<std::string>& argv,
                    const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace tarnix::host::testing
