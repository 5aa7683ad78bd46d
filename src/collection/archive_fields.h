#pragma once
// The fields an archive's listing gives: its text files (DOCFILE), the command that starts it
// (RUNCOMMAND) and its release date (the newest member's date). Only top-level members whose
// names are plain DOS file names are named, upper case, since the installer and the text-file
// list take the names as they stand.
#include <string>
#include <vector>

#include "collection/zip_listing.h"

namespace tarnix::collection {

struct ArchiveFields {
  std::string docfile;     // names separated by one blank, at most 80 characters
  std::string runcommand;  // at most 60 characters; empty when no program was found
  std::string reldate;     // "YYYYMMDD", or empty when no member has a sound date
  std::string run_reason;  // how RUNCOMMAND was chosen, for the report
};

// `stem` is the archive's own name without its extension, upper case.
ArchiveFields archive_fields(const std::vector<ZipMember>& members, const std::string& stem);

// A member name as DOCFILE and RUNCOMMAND hold it: upper case, or empty when it is not a plain
// DOS file name at the top level.
std::string plain_member_name(const ZipMember& member);

}  // namespace tarnix::collection
