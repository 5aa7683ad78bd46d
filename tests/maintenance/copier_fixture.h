#pragma once
// A small library edition for the copier's tests: products with disk numbers and ZIP files of
// chosen sizes in a LIB folder, diskette drives mapped to image files in an output folder, and
// readers of the written images through the real FAT tools (mtools, dosfstools).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::maintenance::testing {

struct LibraryFile {
  std::string catname;
  int disknum = 1;
  std::size_t bytes = 1000;  // size of its ZIP file (stored, so the size is close to this)
  bool in_library = true;    // false: the table names it, the library has no such ZIP
};

// One entry of an image's root directory as mdir lists it.
struct ImageEntry {
  std::string name;  // "DISK.001", "ALPHA.ZIP"
  std::uint64_t size = 0;
  std::string date;  // "2025-03-15"
  std::string time;  // "0:00"
};

class CopierFixture {
 public:
  // `drives`: drive mappings with "{out}" standing for the output folder, for example
  // "A={out}/LIB%02d.IMG".
  CopierFixture(const std::vector<LibraryFile>& files, std::string_view drives);
  CopierFixture(const CopierFixture&) = delete;
  CopierFixture& operator=(const CopierFixture&) = delete;

  testkit::ProgramHarness& harness() { return *harness_; }
  const std::filesystem::path& out() const { return out_; }
  std::filesystem::path library() const { return harness_->home() / "LIB"; }
  std::uint64_t zip_size(std::string_view catname) const;

  // Runs the copier for `format` with scripted keys (the backend's script syntax).
  testkit::Ended copy(std::string_view format, std::string_view keys);
  // DISKDIR.TXT in the program directory ("" when missing).
  std::string listing() const;

 private:
  testkit::TempDir tmp_{"tarnix-out"};
  std::filesystem::path out_ = tmp_.path();
  std::unique_ptr<testkit::ProgramHarness> harness_;
};

// The keys that fill the copier's form: date MMDDYY, drive letters, Y/N, count, start, Y/N.
std::string form_keys(std::string_view date, std::string_view drives, char format, int per_diskette,
                      int start, char reindex = 'Y');

// mdir's listing of an image's root, and whether fsck.fat -n finds it clean.
std::vector<ImageEntry> image_listing(const std::filesystem::path& image);
bool image_is_clean(const std::filesystem::path& image, std::string& report);
std::string image_serial(const std::filesystem::path& image);  // "1234-5678"
// Names only, in directory order.
std::vector<std::string> names_of(const std::vector<ImageEntry>& entries);

}  // namespace tarnix::maintenance::testing
