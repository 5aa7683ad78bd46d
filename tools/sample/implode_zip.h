#pragma once
// A ZIP writer for the "imploded" method of early DOS archivers (method 6, 4 KB window, two
// code trees), so the library holds archives of that era that Info-ZIP unzip must still read.
// The encoder emits literals only: a valid implode stream, without the matching search.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnix::tools {

struct ZipMember {
  std::string name;   // stored as given (a plain DOS name)
  std::string bytes;  // contents
};

struct DosDateTime {
  int year = 1990, month = 1, day = 1, hour = 12, minute = 0, second = 0;
};

// The implode stream of `data`: the length and distance tree descriptions, then one flag bit
// and eight raw bits per byte, least significant bit first.
std::string implode_literals(const std::string& data);

// The whole archive; empty members are stored (method 0).
std::string imploded_zip(const std::vector<ZipMember>& members, DosDateTime when);

std::uint32_t crc32(const std::string& data);

}  // namespace tarnix::tools
