#pragma once
// One product record made from one ZIP archive of a collection: the description from the first
// source that has one (FILE_ID.DIZ, DESC.SDI, the folder's FILES.BBS, its DESCRIPT.ION, the
// first lines of a README), the fields guessed from it and from the listing, and a line for the
// report on each field that was guessed at.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "collection/folder_descriptions.h"

namespace tarnix::host {
class ProcessEnvironment;
}

namespace tarnix::collection {

inline constexpr std::size_t kSourceLimit = 64 * 1024;

struct ArchiveRecord {
  std::string name, vendor, reldate, descriptio, docfile, runcommand;
  std::uint64_t size = 0;
  std::vector<std::string> notes;  // report lines: which field was guessed at, from what
  std::string refusal;             // why the archive is passed over; empty when it is taken
};

// The descriptions of the folder an archive lies in, read once for all its archives.
struct FolderSources {
  FolderDescriptions files_bbs;
  FolderDescriptions descript_ion;
};
FolderSources folder_sources(const std::filesystem::path& folder);

// Reads `archive` (a plain file; links and other kinds are refused). `stem` is its name
// without extension, upper case, for the run command's choice.
ArchiveRecord archive_record(const std::filesystem::path& archive, const std::string& stem,
                             const FolderSources& folder, const host::ProcessEnvironment& env);

}  // namespace tarnix::collection
