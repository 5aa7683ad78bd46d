/*
 * Lets the host tests write and read whole files byte for byte, look for a path and run a tool.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/process.h"
#include "host_test_support.h"

namespace tarnix::host::testing {

void write_host_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, without an error.
std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool host_exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link still counts as there.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

ToolResult run_tool(const std::vector<std::string>& argv,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  ProcessSpec spec;
  spec.argv = argv;
  spec.capture_output = true;
  spec.environment = env;
  const auto result = run_process(spec);
  // -1 marks a program that never started, apart from its own exit statuses.
  return ToolResult{result.start_error != 0 ? -1 : result.exit_status, result.output};
}

}  // namespace tarnix::host::testing
