/*
 * Finds the text files in a ZIP and unpacks one of them, running unzip once for each job. The
 * listing's output is cut into member names, which text_members narrows to those the docfile names
 * or, when none of them is there, to names that look like text. A chosen name has to come back to
 * unpack_member exactly as listed, because unzip is asked for it by that name. Both jobs set a
 * limit of 30 seconds and report failure as a sentence for the user in an error string.
 */
#include "browse/archive_texts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "host/process.h"
#include "platform/text.h"
#include "record/text_file_list.h"

namespace tarnix::browse {
namespace {

// Drops the folders and folds case, so "docs/Read.me" compares as "READ.ME".
std::string base_name(std::string_view member) {
  const std::size_t slash = member.find_last_of('/');
  return text::upper(slash == std::string_view::npos ? member : member.substr(slash + 1));
}

// A name ending in a slash is a folder's own entry. The cast matters where char is signed: without
// it, letters from 0x80 up would be negative and count as control characters.
bool offerable(std::string_view member) {
  if (member.empty() || member.back() == '/') return false;
  return std::none_of(member.begin(), member.end(), [](char c) {
    return c == '*' || c == '?' || c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20;
  });
}

// Expects a name from base_name, since the endings are compared in upper case only. The READ
// prefix also lets in names without an ending, such as README.
bool looks_like_text(const std::string& name) {
  static const char* const endings[] = {".TXT", ".DOC", ".ME", ".1ST", ".NFO", ".DIZ"};
  for (const char* ending : endings) {
    if (name.ends_with(ending)) return true;
  }
  return name.starts_with("READ");
}

// When the search finds nothing the bare name is still returned, so the callers learn of it from
// run_process and not from here.
std::string unzip_program() {
  const auto found = host::find_program("unzip");
  return found ? *found : std::string("unzip");
}

}  // namespace

std::vector<std::string> text_members(const std::vector<std::string>& members,
                                      std::string_view docfile) {
  std::vector<std::string> chosen;
  for (const std::string& wanted : record::split_docfile(docfile)) {
    // The first empty name ends the docfile's list; names after it are not looked at.
    if (wanted.empty()) break;
    for (const std::string& member : members) {
      // The docfile's order decides the order offered. One wanted name may match in several
      // folders, so A/READ.ME and B/READ.ME are both kept, while a docfile that repeats a name
      // adds nothing twice.
      if (offerable(member) && base_name(member) == text::upper(wanted) &&
          std::find(chosen.begin(), chosen.end(), member) == chosen.end()) {
        chosen.push_back(member);
      }
    }
  }
  if (!chosen.empty()) return chosen;
  for (const std::string& member : members) {
    if (offerable(member) && looks_like_text(base_name(member))) chosen.push_back(member);
  }
  return chosen;
}

ArchiveListing list_archive_texts(const std::string& zip_host_path, std::string_view docfile) {
  ArchiveListing listing;
  host::ProcessSpec spec;
  spec.argv = {unzip_program(), "-Z1", zip_host_path};
  spec.capture_output = true;
  spec.timeout_seconds = 30;
  const host::ProcessResult result = host::run_process(spec);
  if (result.start_error != 0)
    return listing.error = "The unzip program cannot be started.", listing;
  if (result.exit_status != 0) return listing.error = "The archive cannot be read.", listing;
  std::vector<std::string> members;
  std::size_t start = 0;
  while (start < result.output.size()) {
    std::size_t end = result.output.find('\n', start);
    // A last line without a newline still counts: end becomes the size, and start then passes it
    // and ends the loop.
    if (end == std::string::npos) end = result.output.size();
    std::string line = result.output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) members.push_back(std::move(line));
    start = end + 1;
  }
  listing.texts = text_members(members, docfile);
  if (listing.texts.empty()) listing.error = "The archive holds no text files.";
  return listing;
}

std::optional<std::string> unpack_member(const std::string& zip_host_path,
                                         const std::string& member,
                                         const std::filesystem::path& temporary_folder,
                                         std::string& error, long long limit) {
  std::string path = (temporary_folder / "tarnix-text-XXXXXX").string();
  // mkstemp writes the real name over the X's in path and creates the file, so path is usable only
  // from here on. The descriptor is closed at once because the output is written by path.
  const int fd = mkstemp(path.data());
  if (fd < 0) return error = "No temporary file can be made.", std::nullopt;
  close(fd);
  host::ProcessSpec spec;
  spec.argv = {unzip_program(), "-p", "-qq", zip_host_path, member};
  spec.output_path = path;
  spec.timeout_seconds = 30;
  const host::ProcessResult result = host::run_process(spec);
  struct stat info {};
  const bool made = stat(path.c_str(), &info) == 0;
  if (result.start_error != 0 || result.exit_status != 0 || !made) {
    unlink(path.c_str());
    return error = "The text file cannot be unpacked.", std::nullopt;
  }
  // The size is that of the unpacked file, so it is known only after unzip has ended. Each refusal
  // from here on has to remove the file, as the caller gets no path to do it with.
  if (info.st_size > limit) {
    unlink(path.c_str());
    return error = "The text file is too large to show.", std::nullopt;
  }
  return path;
}

}  // namespace tarnix::browse
