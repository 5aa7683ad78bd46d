/*
 * Builds one product record from one ZIP archive. archive_record maps the file, lists its members,
 * finds a description, and only then guesses NAME and VENDOR, because both guesses read the
 * cleaned description. A problem with the bytes or the listing ends the work early with the
 * refusal set. The description finder borrows the mapped bytes, the member list and the record's
 * notes, so all three must live as long as it does. folder_sources runs beforehand, and its result
 * is passed in for each archive of that folder.
 */
#include "collection/archive_record.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "collection/archive_fields.h"
#include "collection/description_text.h"
#include "collection/field_guess.h"
#include "collection/member_text.h"
#include "collection/zip_listing.h"
#include "platform/text.h"

namespace tarnix::collection {

namespace fs = std::filesystem;

namespace {

// 4 << 20 is 4,194,304 bytes. read_capped sets aside the whole limit before it reads, so raising
// this costs memory even for a small list.
constexpr std::size_t kFolderFileLimit = 4u << 20;
constexpr std::size_t kReadmeLines = 12;

// The archive's bytes, mapped read-only; opened without following a link or waiting on a FIFO.
class ArchiveBytes {
 public:
  explicit ArchiveBytes(const fs::path& path) {
    // O_NOFOLLOW refuses a link only as the last part of the path; links among the parent folders
    // are still followed. O_NONBLOCK lets the open of a FIFO return at once, so that fstat can
    // turn it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      problem_ = std::string("cannot be opened: ") + std::strerror(errno);
      return;
    }
    struct stat facts {};
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
      problem_ = "not a plain file";
    } else if (facts.st_size == 0) {
      // mmap fails on a length of zero, so an empty file has to be caught before the call.
      problem_ = "empty file";
    } else {
      size_ = static_cast<std::size_t>(facts.st_size);
      void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (data == MAP_FAILED) {
        problem_ = std::string("cannot be read: ") + std::strerror(errno);
        // Without this reset bytes() would pair a null pointer with a length above zero.
        size_ = 0;
      } else {
        // The mapping stays valid after the descriptor is closed below; only munmap ends it.
        data_ = static_cast<const char*>(data);
      }
    }
    ::close(fd);
  }
  ~ArchiveBytes() {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  }
  // A copy would hold the same address, and the second destructor would unmap it again.
  ArchiveBytes(const ArchiveBytes&) = delete;
  ArchiveBytes& operator=(const ArchiveBytes&) = delete;

  // The view points into the mapping, so it must not outlive this object. It is empty whenever
  // problem() has text.
  std::string_view bytes() const { return {data_, size_}; }
  const std::string& problem() const { return problem_; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::string problem_;
};

// Gives an empty string when the file cannot be opened or is not a plain file. Bytes past `limit`
// are dropped without a note, and a read error keeps what came before it.
std::string read_capped(const fs::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat facts {};
  std::string bytes;
  if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode)) {
    bytes.resize(limit);
    std::size_t got = 0;
    // One read may give fewer bytes than asked for, so reading goes on until the limit, the end of
    // the file or an error.
    while (got < limit) {
      const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return bytes;
}

// `wanted` must be upper case, since only the member's name is raised for the comparison. A
// top-level match wins even when it is listed later: with DOCS/FILE_ID.DIZ before FILE_ID.DIZ, the
// second is returned. Otherwise the first deeper match serves. The pointer leads into `members`,
// and is null when nothing matches.
const ZipMember* find_member(const std::vector<ZipMember>& members, std::string_view wanted) {
  const ZipMember* deeper = nullptr;
  for (const ZipMember& member : members) {
    if (member.is_folder() || text::upper(member.base_name()) != wanted) continue;
    if (member.top_level()) return &member;
    if (deeper == nullptr) deeper = &member;
  }
  return deeper;
}

// The first match in listing order wins, so READ.ME and README.TXT are equally good.
const ZipMember* find_readme(const std::vector<ZipMember>& members) {
  for (const ZipMember& member : members)
    if (member.top_level() && !member.is_folder() && text::upper(member.name).starts_with("READ"))
      return &member;
  return nullptr;
}

std::string first_lines(const std::string& text, std::size_t count) {
  std::string out;
  std::size_t taken = 0;
  for (const std::string& line : text_lines(text)) {
    // With a count of 12, the thirteenth line finds `taken` at 12 and ends the loop; a shorter
    // text is taken whole.
    if (taken++ == count) break;
    out += line + "\r\n";
  }
  return out;
}

struct Description {
  std::string text;
  std::string source;
};

// Holds views and references only, so everything given to the constructor must outlive it. Notes
// go straight into the caller's list, which puts the trouble met on the way ahead of the line
// naming the source in the end.
class DescriptionFinder {
 public:
  DescriptionFinder(std::string_view archive, const fs::path& path,
                    const std::vector<ZipMember>& members, const host::ProcessEnvironment& env,
                    std::vector<std::string>& notes)
      : archive_(archive), path_(path), members_(members), env_(env), notes_(notes) {}

  // Gives nothing when the member is absent, cannot be read, or has no text left after cleaning,
  // so the caller can go on to its next source. With `readme` set, `wanted` is not looked at.
  std::optional<Description> inside(std::string_view wanted, bool readme = false) {
    const ZipMember* member = readme ? find_readme(members_) : find_member(members_, wanted);
    if (member == nullptr) return std::nullopt;
    const MemberBytes read = read_member(archive_, path_.string(), *member, kSourceLimit, env_);
    if (!read.problem.empty()) {
      notes_.push_back(member->name + " not read: " + read.problem);
      return std::nullopt;
    }
    // A member longer than kSourceLimit is no failure: its beginning is used and the cut is noted.
    if (read.cut)
      notes_.push_back(member->name + " read in part (" + std::to_string(kSourceLimit) + " bytes)");
    std::string text =
        description_text(readme ? first_lines(read.bytes, kReadmeLines) : read.bytes);
    if (text.empty()) return std::nullopt;
    return Description{std::move(text),
                       readme ? "the first lines of " + member->name : member->name};
  }

 private:
  std::string_view archive_;
  const fs::path& path_;
  const std::vector<ZipMember>& members_;
  const host::ProcessEnvironment& env_;
  std::vector<std::string>& notes_;
};

// Looks `file` up exactly as given; archive_record passes the full file name in upper case, such
// as "GAME.ZIP". An entry with no text left after cleaning counts as no entry.
std::optional<Description> listed(const FolderDescriptions& listing, const std::string& file,
                                  const char* source) {
  const auto found = listing.find(file);
  if (found == listing.end()) return std::nullopt;
  std::string text = description_text(found->second);
  if (text.empty()) return std::nullopt;
  return Description{std::move(text), source};
}

// The order of these lines is the order of preference, and the first source with text ends the
// search, so later members are not unpacked. An empty `source` in the result tells the caller that
// none had any.
Description description_of(DescriptionFinder& finder, const FolderSources& folder,
                           const std::string& file) {
  if (auto found = finder.inside("FILE_ID.DIZ")) return *found;
  if (auto found = finder.inside("DESC.SDI")) return *found;
  if (auto found = listed(folder.files_bbs, file, "FILES.BBS")) return *found;
  if (auto found = listed(folder.descript_ion, file, "DESCRIPT.ION")) return *found;
  if (auto found = finder.inside("", true)) return *found;
  return {};
}

std::string in_quotes(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// Names are compared in upper case, so "files.bbs" is found too. Where a folder holds two
// spellings of one name, the one visited last replaces the other.
FolderSources folder_sources(const fs::path& folder) {
  FolderSources sources;
  std::error_code ec;
  // With `ec` given, a folder that cannot be opened yields no entries, and both lists stay empty.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = text::upper(entry.path().filename().string());
    if (name == "FILES.BBS")
      sources.files_bbs = parse_files_bbs(read_capped(entry.path(), kFolderFileLimit));
    if (name == "DESCRIPT.ION")
      sources.descript_ion = parse_descript_ion(read_capped(entry.path(), kFolderFileLimit));
  }
  return sources;
}

ArchiveRecord archive_record(const fs::path& archive, const std::string& stem,
                             const FolderSources& folder, const host::ProcessEnvironment& env) {
  ArchiveRecord record;
  const ArchiveBytes bytes(archive);
  // The comma expression sets the refusal first and then returns the record, whose other fields
  // are still empty.
  if (!bytes.problem().empty()) return record.refusal = bytes.problem(), record;
  record.size = bytes.bytes().size();
  const ZipListing listing = read_zip_listing(bytes.bytes());
  // From here on a refused record already carries its size.
  if (!listing.problem.empty()) return record.refusal = listing.problem, record;
  if (listing.members.empty()) return record.refusal = "an empty archive", record;

  DescriptionFinder finder(bytes.bytes(), archive, listing.members, env, record.notes);
  const Description description =
      description_of(finder, folder, text::upper(archive.filename().string()));
  record.descriptio = description.text;
  if (description.source.empty())
    record.notes.push_back("no description found");
  else
    record.notes.push_back("description from " + description.source);

  const Guess name = guess_name(record.descriptio);
  record.name = name.value;
  if (record.name.empty()) {
    // 30 is the width of NAME in product_fields. This is also the way an archive without any
    // description gets a name, since there is no text to guess from.
    record.name = stem.substr(0, 30);
    record.notes.push_back("NAME from the archive's name");
  } else {
    record.notes.push_back("NAME " + in_quotes(record.name) + " from the line " +
                           in_quotes(name.from));
  }
  // VENDOR has no fallback: without a guess it stays empty and no note is written.
  const Guess vendor = guess_vendor(record.descriptio);
  record.vendor = vendor.value;
  if (!record.vendor.empty())
    record.notes.push_back("VENDOR " + in_quotes(record.vendor) + " from the line " +
                           in_quotes(vendor.from));

  const ArchiveFields fields = archive_fields(listing.members, stem);
  record.reldate = fields.reldate;
  record.docfile = fields.docfile;
  record.runcommand = fields.runcommand;
  // Written even when no program was found, so that the report gives the reason for an empty
  // command.
  record.notes.push_back("RUNCOMMAND " + in_quotes(record.runcommand) + ": " + fields.run_reason);
  bool encrypted = false;
  // Encryption does not refuse the archive, and one note covers however many members are
  // encrypted.
  for (const ZipMember& member : listing.members) encrypted = encrypted || member.encrypted;
  if (encrypted) record.notes.push_back("some members are encrypted");
  return record;
}

}  // namespace tarnix::collection
