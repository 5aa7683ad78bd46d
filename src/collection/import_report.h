#pragma once
// IMPORT.TXT, the report of a new edition: every archive passed over and why, and for every
// archive taken which fields were guessed at and from what. Host text (UTF-8): file names as
// the host has them, field values turned from code page 437.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarnix::collection {

class ImportReport {
 public:
  explicit ImportReport(const std::filesystem::path& path);
  void passed_over(const std::filesystem::path& archive, const std::string& reason);
  // `notes` are code page 437 text.
  void guessed(const std::filesystem::path& archive, const std::string& catname,
               const std::vector<std::string>& notes);
  void note(const std::string& line);  // host text
  void close();                        // throws when the report could not be written

 private:
  std::filesystem::path path_;
  std::ofstream out_;
};

}  // namespace tarnix::collection
