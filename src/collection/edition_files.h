#pragma once
// The small files of a new edition beside its tables.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "startup/edition_identity.h"

namespace tarnix::host {
class ProcessEnvironment;
}

namespace tarnix::collection {

void write_file(const std::filesystem::path& path, const std::string& bytes);

// DEFAULTS.MEM (DEFLIBLOC) and ZIPSOURC.MEM (ZIPSOURCE), both naming `drive`.
void write_settings(const std::filesystem::path& dir, char drive);

// UNZIP.EXE: a link to the host's unzip program; false when it is not on the PATH of `env`.
bool link_unzip(const std::filesystem::path& dir, const host::ProcessEnvironment& env);

// DBTYPES.DBF with one row (code, definition) a type.
void write_type_table(const std::filesystem::path& dir,
                      const std::vector<std::pair<std::string, std::string>>& rows);

// Sets the DISKNUM of records (from 0) of the table DIR/TARNIX.DBF in place.
void set_disk_numbers(const std::filesystem::path& table,
                      const std::vector<std::pair<std::uint32_t, int>>& disks);

}  // namespace tarnix::collection
