#pragma once
// A product as one JSON object, the same wherever a command prints products with --json: every
// field of the product table as `export json` writes it, "DELETED" (the deletion mark), and
// "installed".
#include <filesystem>
#include <set>
#include <string>

#include "cli/record_formatter.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::cli {

class ProductJson {
 public:
  // `home` is the program directory, listed once for the subdirectories products may have.
  ProductJson(startup::ProgramRun& run, const std::filesystem::path& home);

  // Appends the current record of the product table, without a line end.
  void append(std::string& out) const;

 private:
  startup::ProgramRun& run_;
  RecordFormatter formatter_;
  std::set<std::string> subdirectories_;
};

// The upper-cased names of the directories (not links) in `home`: a product can be installed
// only when its library file name is among them, so a catalog is checked without a look at
// the disk for each product.
std::set<std::string> product_subdirectories(const std::filesystem::path& home);

// Installed, as operations::installed() decides, looked up on the disk only for names that
// are in `subdirectories`.
bool installed_among(startup::ProgramRun& run, const std::set<std::string>& subdirectories,
                     std::string_view fn);

}  // namespace tarnix::cli
