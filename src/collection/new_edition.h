#pragma once
// Making a whole edition from folders of ZIP archives: the product table and its memo file,
// the type table, the library folder LIBRARY of CATNAME.ZIP files (hard links where the file
// system allows, else copies) reached by drive L:, the settings files that name that drive,
// the unzip program, EDITION.JSON with the title and notice, and IMPORT.TXT, the report of
// every archive passed over or guessed at. The edition is built in a folder beside DIR and
// renamed to DIR at the end, so there is a complete edition or none.
// The file layout: docs/formats/edition-json.md.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::host {
class ProcessEnvironment;
}

namespace tarnix::collection {

inline constexpr char kLibraryDrive = 'L';
inline constexpr const char* kReportFile = "IMPORT.TXT";

struct NewEditionProgress {
  std::size_t archives = 0;  // found under the folders
  std::size_t read = 0;      // taken so far
  std::size_t skipped = 0;   // passed over so far
  std::chrono::steady_clock::duration elapsed{};
};

struct NewEditionRequest {
  std::filesystem::path dir;                   // absolute; must not hold an edition yet
  std::vector<std::filesystem::path> sources;  // absolute folders
  std::string title;                           // code page 437; empty: DIR's own name
  std::string notice;                          // code page 437
  std::string default_type = "MISC";           // for archives at the top of a folder
  std::string today;                           // "YYYYMMDD", the ADDDATE of every product
  std::function<void(const NewEditionProgress&)> progress;
  std::function<bool()> stopped;  // polled between archives: true ends the work, undone
  std::function<void(std::string_view)> operation_started;
};

enum class NewEditionFailure {
  none,
  edition_exists,  // DIR exists and is not an empty folder
  source_missing,  // a --from folder is not a folder
  no_archives,     // the folders hold no ZIP archive that could be read
  interrupted,     // `stopped` said so; nothing is left behind
  not_written,     // a file of the edition could not be made (cause says why)
};

struct NewEditionOutcome {
  NewEditionFailure failure = NewEditionFailure::none;
  std::string cause;  // host text
  std::size_t products = 0;
  std::size_t skipped = 0;
  std::size_t types = 0;
  int disks = 0;
  bool ok() const { return failure == NewEditionFailure::none; }
};

NewEditionOutcome new_edition(const host::ProcessEnvironment& env,
                              const NewEditionRequest& request);

}  // namespace tarnix::collection
