/*
 * Builds the whole memory-variable file in one string, a header and a text per variable, and then
 * writes it in a single call.
 */
#include "sample/mem_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace tarnix::tools {

namespace {

std::string variable_header(const TextVariable& variable) {
  std::string header(32, '\0');
  const std::string& name = variable.first;
  // Cutting at 10 leaves byte 10 as NUL, so even the longest name stays terminated.
  const std::size_t name_length = std::min<std::size_t>(name.size(), 10);
  std::transform(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(name_length),
                 header.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  header[11] = static_cast<char>(0xC3);  // 'C' with bit 7 set
  // The count includes the final NUL, so a value may have at most 65534 characters. A value of 300
  // gives 301, stored as 0x2D and 0x01.
  const std::size_t length = variable.second.size() + 1;
  if (length > 0xFFFF) throw std::invalid_argument("memory variable too long: " + name);
  header[16] = static_cast<char>(length & 0xFF);
  header[17] = static_cast<char>(length >> 8);
  return header;
}

}  // namespace

std::string mem_file_bytes(const std::vector<TextVariable>& variables) {
  std::string bytes;
  for (const TextVariable& variable : variables) {
    bytes += variable_header(variable);
    bytes += variable.second;
    bytes.push_back('\0');
  }
  bytes.push_back('\x1A');
  return bytes;
}

void write_mem_file(const std::filesystem::path& path, const std::vector<TextVariable>& variables) {
  const std::string bytes = mem_file_bytes(variables);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out write errors that buffering would hide; a failed open is caught by
  // the same test.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tarnix::tools
