#pragma once
// The sample edition: a product table with memos, the type table, a library folder of real ZIP
// archives (text files and a tiny DOS program each), DEFAULTS.MEM pointing the installer at the
// library, README, UNZIP.EXE (a link to the host's unzip) and demo.env for the demo script.
//
// Everything is deterministic for a seed (the dates inside ZIP archives included).
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarnix::tools {

struct SampleOptions {
  std::uint64_t seed = 1;
  int products = 300;
  bool with_library = true;  // LIBRARY/ with one ZIP per product that has a DISKNUM
};

struct SampleReport {
  int products = 0;
  int types = 0;
  int archives = 0;  // ZIP files written into LIBRARY/
};

// Makes the edition in `dir` (created when missing; existing edition files are replaced).
// Throws std::runtime_error when a file cannot be written or `zip` fails.
SampleReport make_sample_edition(const std::filesystem::path& dir, const SampleOptions& options);

// Writes only the product table (base path without extension: "DIR/TARNIX") with `products`
// rows, for benchmarks. Streams; memory stays flat.
void make_product_table(const std::string& base_path, int products, std::uint64_t seed);

// The name of the library folder inside the edition and the drive letter demo.env maps to it.
inline constexpr const char* kLibraryFolder = "LIBRARY";
inline constexpr char kLibraryDrive = 'L';

}  // namespace tarnix::tools
