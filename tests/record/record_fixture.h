#pragma once
// Small fixtures for the record screen tests: files in the program directory, ZIP archives,
// and a harness started on a few products.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testkit/program_harness.h"

// The screen shows `text` at (row, col).
#define EXPECT_SHOWN(harness, row, col, text)                                             \
  EXPECT_EQ((harness).text_at(row, col, static_cast<int>(std::string_view(text).size())), \
            std::string(text))

namespace tarnix::record::testing {

// Row 23 of the record screen from column 1, written out as the user reads it: the keys of an
// installed product and of one that is not.
inline constexpr std::string_view installed_keys_row =
    " <PgDn>-Next  <PgUp>-Previous  R-Run!  D-Delete  H-Help on Program  <Esc>-Exit";
inline constexpr std::string_view not_installed_keys_row =
    " <PgDn>-Next  <PgUp>-Previous  I-Install Program onto Hard Disk  <Esc>-Exit   ";

// One member of a hand-made ZIP archive, stored without compression under any name.
struct ZipMember {
  std::string name;
  std::string bytes;
  bool symlink = false;  // a Unix symbolic link whose target is `bytes`
};
void write_stored_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members);

// Runs the host's `zip` with `options` (such as "-0" or "-9") on the files of `dir`.
void run_zip(const std::filesystem::path& archive, const std::filesystem::path& dir,
             const std::string& options);

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

// UNZIP.EXE in the program directory: a link to the host's unzip.
void link_unzip(const std::filesystem::path& home);

// The DOS form of a host path under the harness's drive C:.
std::string dos_path(testkit::ProgramHarness& h, const std::filesystem::path& path);

// DEFLIBLOC as DEFAULTS.MEM holds it now.
std::string saved_defliblock(testkit::ProgramHarness& h);

}  // namespace tarnix::record::testing
