/*
 * Lists a product's text files and gets one of them ready to show, from either the installed
 * subdirectory or the library archive. text_files() and read_text() choose the branch by the
 * request's source. The library branch finds the archive through library_archive(), then lists or
 * unpacks it, and a member that is read ends up in a TemporaryFile carried by the outcome. The
 * subdirectory branch judges each name with text_file_state() and gives the path of the file
 * itself, without a copy.
 */
#include "operations/text_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "host/command_line.h"
#include "host/dos.h"
#include "host/process_environment.h"
#include "operations/archive_texts.h"
#include "operations/operation.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::operations {
namespace {

// Archive members use '/' between folders: "docs/readme.txt" gives "README.TXT". Upper case is
// what the comparisons in text_members() and looks_like_text() rely on.
std::string base_name(std::string_view member) {
  const std::size_t slash = member.find_last_of('/');
  return text::upper(slash == std::string_view::npos ? member : member.substr(slash + 1));
}

// A member name that unzip takes as itself: no pattern, no option, no control character.
bool offerable(std::string_view member) {
  // A slash at the end marks a folder entry, which holds no text to unpack.
  if (member.empty() || member.back() == '/' || member.front() == '-') return false;
  return std::none_of(member.begin(), member.end(), [](char c) {
    return c == '*' || c == '?' || c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20;
  });
}

bool looks_like_text(const std::string& name) {
  static const char* const endings[] = {".TXT", ".DOC", ".ME", ".1ST", ".NFO", ".DIZ"};
  for (const char* ending : endings) {
    if (name.ends_with(ending)) return true;
  }
  // The beginning alone is enough here, whatever the ending: "README.COM" counts as text too.
  return name.starts_with("READ");
}

std::string install_directory(const startup::ProgramRun& run, std::string_view fn) {
  return run.text("EXEDIR") + "\\" + std::string(fn);
}

bool is_directory(const std::optional<std::string>& host_path) {
  struct stat info {};
  // lstat() does not follow links, so a link to a directory is not taken for an installed product.
  return host_path && ::lstat(host_path->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The library archive of `fn`, or why there is none to read.
struct LibraryArchive {
  std::optional<TextFilesFailure> failure;
  std::string dos_path;
  std::string host_path;
};

// The name is checked before it becomes part of a path. dos_path is filled in before the file is
// looked at, so an outcome of library_unreadable can still name the archive that was tried.
LibraryArchive library_archive(const startup::ProgramRun& run, std::string_view fn) {
  LibraryArchive archive;
  if (!host::is_plain_dos_name(fn))
    return archive.failure = TextFilesFailure::unsafe_library_name, archive;
  std::string location = text::trim(run.text("DEFLIBLOC"));
  if (location.empty()) return archive.failure = TextFilesFailure::no_library, archive;
  // A bare letter (as start-up writes "A") is that drive, as the installer takes it.
  if (location.size() == 1 && std::isalpha(static_cast<unsigned char>(location[0])))
    location += ':';
  // No backslash is added after a colon, which leaves the path relative to that drive's current
  // directory. With fn "CHESS", "A" becomes "A:CHESS.ZIP" and "C:\LIB" becomes "C:\LIB\CHESS.ZIP".
  if (location.back() != '\\' && location.back() != ':') location += '\\';
  archive.dos_path = location + std::string(fn) + ".ZIP";
  const auto host_path = run.dos.to_host(archive.dos_path);
  // stat() follows links, unlike the lstat() used for the subdirectory, so the archive may be a
  // link to a regular file.
  struct stat info {};
  if (!host_path || ::stat(host_path->c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      ::access(host_path->c_str(), R_OK) != 0) {
    return archive.failure = TextFilesFailure::library_unreadable, archive;
  }
  archive.host_path = *host_path;
  return archive;
}

TextFilesOutcome library_text_files(startup::ProgramRun& run, const TextFilesRequest& request) {
  TextFilesOutcome outcome;
  const LibraryArchive archive = library_archive(run, request.fn);
  outcome.archive = archive.dos_path;
  if (archive.failure) return outcome.failure = archive.failure, outcome;
  std::vector<std::string> members;
  const ArchiveRead listed = list_members(run.environment, archive.host_path, members);
  // Tested before `ok`, so that an unzip that never started is not reported as a damaged archive.
  if (!listed.started) return outcome.failure = TextFilesFailure::unzip_missing, outcome;
  if (!listed.ok) return outcome.failure = TextFilesFailure::archive_damaged, outcome;
  for (std::string& member : text_members(members, request.docfile))
    outcome.files.push_back({std::move(member), TextFileState::unchecked});
  if (outcome.files.empty()) outcome.failure = TextFilesFailure::no_text_files;
  return outcome;
}

ReadTextOutcome refused(ReadTextOutcome outcome, ReadTextFailure failure) {
  outcome.failure = failure;
  return outcome;
}

ReadTextFailure read_failure(TextFilesFailure failure) {
  switch (failure) {
    case TextFilesFailure::unsafe_library_name:
      return ReadTextFailure::unsafe_library_name;
    case TextFilesFailure::no_library:
      return ReadTextFailure::no_library;
    // library_archive() sets just three failures, and the one without a case above is
    // library_unreadable.
    default:
      return ReadTextFailure::library_unreadable;
  }
}

ReadTextOutcome read_library_text(startup::ProgramRun& run, const ReadTextRequest& request) {
  ReadTextOutcome outcome;
  const LibraryArchive archive = library_archive(run, request.fn);
  outcome.archive = archive.dos_path;
  if (archive.failure) return refused(std::move(outcome), read_failure(*archive.failure));
  // The name comes from the request and need not have passed through text_members(), so it is
  // tested again before unzip gets it.
  if (!offerable(request.name)) return refused(std::move(outcome), ReadTextFailure::cannot_unpack);
  const ArchiveRead read =
      unpack_member(run.environment, archive.host_path, request.name, request.limit);
  // Tested before `ok`, so a member stopped at the limit is reported as too_large rather than
  // cannot_unpack.
  if (read.cut) return refused(std::move(outcome), ReadTextFailure::too_large);
  if (!read.ok) return refused(std::move(outcome), ReadTextFailure::cannot_unpack);
  outcome.copy = TemporaryFile::holding(run, read.bytes);
  if (!outcome.copy) return refused(std::move(outcome), ReadTextFailure::no_temporary_file);
  outcome.file = outcome.copy->path();
  return outcome;
}

ReadTextOutcome read_installed_text(startup::ProgramRun& run, const ReadTextRequest& request) {
  ReadTextOutcome outcome;
  switch (text_file_state(run, request.fn, request.name)) {
    case TextFileState::present:
      // `present` is returned only after to_host() gave a path for this same name, which is why
      // the optional is used without a test.
      outcome.file = *run.dos.to_host(install_directory(run, request.fn) + "\\" + request.name);
      return outcome;
    case TextFileState::unsafe_name:
      return refused(std::move(outcome), ReadTextFailure::unsafe_name);
    case TextFileState::not_plain_file:
      return refused(std::move(outcome), ReadTextFailure::not_plain_file);
    // Covers `missing` and also `unchecked`, which text_file_state() returns when fn is not a
    // plain DOS name.
    default:
      return refused(std::move(outcome), ReadTextFailure::not_found);
  }
}

}  // namespace

std::vector<std::string> split_docfile(std::string_view docfile) {
  std::vector<std::string> names;
  std::string_view rest = docfile;
  // Stops once only blanks are left, so the padding of the field adds no empty names. "A.TXT
  // B.TXT" with two blanks gives "A.TXT", "" and "B.TXT".
  while (rest.find_first_not_of(' ') != std::string_view::npos && names.size() < kMaxTextFiles) {
    const std::size_t blank = rest.find(' ');
    names.emplace_back(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  }
  return names;
}

std::vector<std::string> text_members(const std::vector<std::string>& members,
                                      std::string_view docfile) {
  std::vector<std::string> chosen;
  // The result follows the order of DOCFILE first and that of the archive second. One wanted name
  // can choose several members, such as "a/READ.ME" and "b/READ.ME", while the search in `chosen`
  // keeps the same member from being added twice.
  for (const std::string& wanted : split_docfile(docfile)) {
    if (wanted.empty()) break;
    for (const std::string& member : members) {
      if (offerable(member) && base_name(member) == text::upper(wanted) &&
          std::find(chosen.begin(), chosen.end(), member) == chosen.end()) {
        chosen.push_back(member);
      }
    }
  }
  // The guess by ending is made only when no DOCFILE name matched; one match is enough to leave it
  // out.
  if (!chosen.empty()) return chosen;
  for (const std::string& member : members) {
    if (offerable(member) && looks_like_text(base_name(member))) chosen.push_back(member);
  }
  return chosen;
}

TextFileState text_file_state(startup::ProgramRun& run, std::string_view fn,
                              std::string_view name) {
  // The file name is judged before fn, so an unsafe name is reported as such even when fn is not
  // plain either.
  if (!host::is_plain_dos_file_name(name)) return TextFileState::unsafe_name;
  if (!host::is_plain_dos_name(fn)) return TextFileState::unchecked;
  const auto host_path = run.dos.to_host(install_directory(run, fn) + "\\" + std::string(name));
  struct stat info {};
  // Any failure of lstat() counts as missing, not only an absent file.
  if (!host_path || ::lstat(host_path->c_str(), &info) != 0) return TextFileState::missing;
  return S_ISREG(info.st_mode) ? TextFileState::present : TextFileState::not_plain_file;
}

TextFilesOutcome text_files(startup::ProgramRun& run, const TextFilesRequest& request) {
  announce(run, "text_files");
  if (request.source == TextSource::library) return library_text_files(run, request);
  TextFilesOutcome outcome;
  // The plain-name test comes first and && stops there, so an unsafe fn is never built into a
  // path.
  outcome.installed = host::is_plain_dos_name(request.fn) &&
                      is_directory(run.dos.to_host(install_directory(run, request.fn)));
  for (std::string& name : split_docfile(request.docfile)) {
    // When the product is not installed, the names are still returned, each as `unchecked`.
    const TextFileState state =
        outcome.installed ? text_file_state(run, request.fn, name) : TextFileState::unchecked;
    outcome.files.push_back({std::move(name), state});
  }
  return outcome;
}

ReadTextOutcome read_text(startup::ProgramRun& run, const ReadTextRequest& request) {
  announce(run, "read_text");
  return request.source == TextSource::library ? read_library_text(run, request)
                                               : read_installed_text(run, request);
}

}  // namespace tarnix::operations
