#pragma once
// A product's text files: the names its DOCFILE field gives, checked in the installed
// subdirectory, or the text members of its library archive; and one of them read for a look.
// Only plain file names are opened in the subdirectory, and only plain files; a member of the
// archive is unpacked up to a bound, never past it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "operations/temporary_file.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

// The most names DOCFILE offers; further names are dropped.
inline constexpr std::size_t kMaxTextFiles = 8;

// Splits DOCFILE at single blanks, in order. A blank directly after another gives an empty
// name; the list shows the names up to the first empty one. At most kMaxTextFiles names.
std::vector<std::string> split_docfile(std::string_view docfile);

// Which of an archive's `members` are the product's text files: the names of `docfile`
// (matched without regard to case or folder), else the members that look like text (.TXT,
// .DOC, .ME, .1ST, .NFO, .DIZ, READ*). Members whose names unzip would take as patterns
// (* ? [ ]) or that hold control characters are left out.
std::vector<std::string> text_members(const std::vector<std::string>& members,
                                      std::string_view docfile);

enum class TextSource {
  subdirectory,  // the product's installation subdirectory (EXEDIR\fn)
  library,       // its archive fn.ZIP at the saved library location, without installing
};

enum class TextFileState {
  unchecked,       // not looked at: the product is not installed
  present,         // a plain name of a plain file in the subdirectory
  missing,         // a plain name, no such file
  unsafe_name,     // not a plain file name: a path, a drive, a device
  not_plain_file,  // a link, a directory, a FIFO or a device in the subdirectory
};

struct TextFile {
  std::string name;  // as DOCFILE spells it, or the member as the archive stores it
  TextFileState state = TextFileState::unchecked;
};

enum class TextFilesFailure {
  unsafe_library_name,  // fn is no plain name, so no archive can be named after it
  no_library,           // no library location is saved yet
  library_unreadable,   // the archive is not a readable file in a folder
  unzip_missing,        // the unzip program cannot be started
  archive_damaged,      // unzip cannot list it
  no_text_files,        // the archive holds none
};

struct TextFilesRequest {
  std::string fn;       // CATNAME without trailing blanks
  std::string docfile;  // the DOCFILE field
  TextSource source = TextSource::subdirectory;
};

struct TextFilesOutcome {
  std::optional<TextFilesFailure> failure;
  std::string cause;            // "" (the failures carry no words of their own)
  std::vector<TextFile> files;  // subdirectory: DOCFILE's names; library: the text members
  bool installed = false;       // subdirectory: fn is a plain name of a directory there
  std::string archive;          // library: the DOS path of fn.ZIP ("" before it is known)
  bool ok() const { return !failure; }
};

TextFilesOutcome text_files(startup::ProgramRun& run, const TextFilesRequest& request);

// The state of one name in the product's installation subdirectory.
TextFileState text_file_state(startup::ProgramRun& run, std::string_view fn, std::string_view name);

enum class ReadTextFailure {
  unsafe_name,     // subdirectory: not a plain file name
  not_plain_file,  // subdirectory: a link, a directory, a FIFO or a device
  not_found,       // subdirectory: no such file
  unsafe_library_name,
  no_library,
  library_unreadable,
  no_temporary_file,  // library: no private copy can be made
  cannot_unpack,      // library: unzip fails or cannot be started
  too_large,          // library: the member is larger than the bound
};

// A member is unpacked up to this many bytes for a look: more than any text file for the screen
// holds, and reached within a few tens of milliseconds however well the member packs.
inline constexpr std::size_t kLookLimit = std::size_t{4} << 20;

struct ReadTextRequest {
  std::string fn;    // CATNAME without trailing blanks
  std::string name;  // subdirectory: a DOCFILE name; library: a member as text_files gave it
  TextSource source = TextSource::subdirectory;
  std::size_t limit = kLookLimit;  // library: the most bytes unpacked
};

struct ReadTextOutcome {
  std::optional<ReadTextFailure> failure;
  std::string cause;                  // "" (the failures carry no words of their own)
  std::string file;                   // host path of the text to show
  std::optional<TemporaryFile> copy;  // library: the private copy `file` names, removed with it
  std::string archive;                // library: the DOS path of fn.ZIP
  bool ok() const { return !failure; }
};

ReadTextOutcome read_text(startup::ProgramRun& run, const ReadTextRequest& request);

}  // namespace tarnix::operations
