#pragma once
// An edition the user cannot write (a CD-ROM, a system-wide or another user's folder): its
// index files go to the user's cache folder and its settings files to the user's data folder,
// one folder each per edition, named by the product table's fingerprint.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "host/own_files.h"
#include "host/process_environment.h"

namespace tarnix::startup {

// Where the program's own files of the edition in `home` are kept; nothing when the program
// directory can be written (they stay beside the tables). The user's folders are those of `env`.
std::optional<host::OwnFilesPlace> own_files_place(const std::filesystem::path& home,
                                                   const host::ProcessEnvironment& env);

// Makes the folders of a read-only edition; the first time, says on `to` (when not null) where
// the files are kept. Returns false (and says why) when the folders cannot be made.
bool prepare_own_files_place(const host::OwnFilesPlace& place, std::FILE* to);

}  // namespace tarnix::startup
