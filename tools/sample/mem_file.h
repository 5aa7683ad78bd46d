#pragma once
// A minimal writer of memory-variable (.MEM) files holding character variables, enough for the
// edition's DEFAULTS.MEM.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tarnix::tools {

using TextVariable = std::pair<std::string, std::string>;  // name, value

// Per variable: a 32-byte header (name NUL-padded in 11 bytes, upper case, cut to 10; 0xC3 at
// byte 11; the value's length with its NUL as 16-bit little-endian at bytes 16-17), then the
// text and a NUL. The file ends with 0x1A.
std::string mem_file_bytes(const std::vector<TextVariable>& variables);
void write_mem_file(const std::filesystem::path& path, const std::vector<TextVariable>& variables);

}  // namespace tarnix::tools
