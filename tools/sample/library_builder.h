#pragma once
// Builds the library folder: one ZIP archive per product in the library, holding its text
// files, its DOS program (and batch file) and a data file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sample/implode_zip.h"
#include "sample/sample_product.h"

namespace tarnix::tools {

class LibraryBuilder {
 public:
  // Makes `folder` when missing; archives left in it by an earlier edition are removed.
  LibraryBuilder(std::filesystem::path folder, std::uint64_t seed);
  ~LibraryBuilder();
  LibraryBuilder(const LibraryBuilder&) = delete;
  LibraryBuilder& operator=(const LibraryBuilder&) = delete;

  // Writes the product's archive; returns its size in bytes.
  std::uint64_t add(const SampleProduct& product, int index);
  int archives() const { return archives_; }

 private:
  std::vector<std::filesystem::path> stage(const std::vector<ZipMember>& members);
  std::filesystem::path folder_;
  std::filesystem::path staging_;
  std::uint64_t seed_;
  int archives_ = 0;
};

// The files of a product's archive: its text files, its program (and batch file), a data file.
std::vector<ZipMember> archive_members(const SampleProduct& product, int index, std::uint64_t seed);

// Removes the ZIP files of an earlier edition from `folder` (other files stay).
void remove_archives(const std::filesystem::path& folder);

// The archive name of a product: CATNAME + ".ZIP" (".zip" for a lower-case CATNAME).
std::string archive_name(const std::string& catname);
// The names in DOCFILE, in order, empty ones left out.
std::vector<std::string> doc_names(const std::string& docfile);

}  // namespace tarnix::tools
