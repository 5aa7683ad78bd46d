/*
 * Builds an edition in a staging folder and gives it its final path only once it is complete.
 * new_edition checks the request, makes the staging folder and runs a Builder, which scans the
 * sources, settles names and types, then places each accepted archive in the library and writes
 * its table row, and last numbers the disks and writes the remaining files. Success ends in a
 * rename; a refusal after staging began, a stop or an error ends in removing the staging folder.
 * Exceptions from the steps become outcomes in new_edition.
 */
#include "collection/new_edition.h"

#include <stdlib.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

#include "collection/archive_record.h"
#include "collection/collection_scan.h"
#include "collection/disk_packing.h"
#include "collection/edition_files.h"
#include "collection/edition_schema.h"
#include "collection/import_report.h"
#include "collection/library_names.h"
#include "collection/type_codes.h"
#include "marks/edition_key.h"
#include "operations/operation.h"
#include "platform/table/table_writer.h"
#include "platform/text.h"

namespace tarnix::collection {

namespace fs = std::filesystem;

namespace {

// Thrown by the build loop when the caller asks to stop. It is not a std::exception, so
// new_edition can report it as interrupted instead of not_written.
struct Stopped {};

NewEditionOutcome failed(NewEditionFailure failure, std::string cause) {
  NewEditionOutcome outcome;
  outcome.failure = failure;
  outcome.cause = std::move(cause);
  return outcome;
}

// Runs before anything is created, so a refusal leaves nothing to remove; nullopt means the build
// may go ahead.
std::optional<NewEditionOutcome> refused_request(const NewEditionRequest& request) {
  std::error_code ec;
  for (const fs::path& source : request.sources)
    if (!fs::is_directory(source, ec))
      return failed(NewEditionFailure::source_missing, source.string() + ": no such folder");
  // The link itself is examined, not its target, so a symbolic link at this path is refused even
  // when it leads to an empty folder or nowhere.
  const fs::file_status status = fs::symlink_status(request.dir, ec);
  if (fs::exists(status) && (!fs::is_directory(status) || !fs::is_empty(request.dir, ec)))
    return failed(NewEditionFailure::edition_exists,
                  request.dir.string() + " already exists and is not an empty folder");
  return std::nullopt;
}

// The folder the edition is built in: beside DIR, so that renaming it is one step.
fs::path make_staging(const fs::path& dir) {
  fs::create_directories(dir.parent_path());
  // mkdtemp replaces the six X in place, so the string holds the real folder name afterwards. For
  // /srv/ED the pattern is /srv/.ED.new-XXXXXX.
  std::string pattern =
      (dir.parent_path() / ("." + dir.filename().string() + ".new-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a folder beside " + dir.string());
  return pattern;
}

// The library's copy of an archive: a hard link where the file system allows, else a copy.
void place_in_library(const fs::path& archive, const fs::path& target) {
  // Any link failure, such as a source on another file system, leads to the copy, whose own
  // failure throws. A hard link shares its bytes with the source archive, so library files must
  // not be edited in place.
  std::error_code ec;
  fs::create_hard_link(archive, target, ec);
  if (ec) fs::copy_file(archive, target);
}

std::string stem_of(const fs::path& path) {
  return path.stem().string();
}

std::string row_value(const std::string& text, std::size_t width) {
  return text.substr(0, width);
}

// Does one build inside the staging folder. It keeps references to the environment and the
// request, so both must outlive it.
class Builder {
 public:
  Builder(const host::ProcessEnvironment& env, const NewEditionRequest& request, fs::path staging)
      : env_(env),
        request_(request),
        staging_(std::move(staging)),
        report_(staging_ / kReportFile) {}

  NewEditionOutcome build() {
    const auto started = std::chrono::steady_clock::now();
    CollectionScan scan = scan_collection(request_.sources, staging_);
    for (const PassedOver& passed : scan.passed_over)
      report_.passed_over(passed.path, passed.reason);
    std::map<std::string, std::string> folders;
    for (const ArchiveFolder& folder : scan.folders)
      folders[folder.folder_label] = folder.type_folder;
    // Names are given to all archives found before any is read: entry i belongs to
    // scan.archives[i], and an archive refused later still holds its name.
    std::vector<std::string> catnames;
    {
      std::vector<std::string> stems;
      stems.reserve(scan.archives.size());
      for (const FoundArchive& found : scan.archives)
        stems.push_back(stem_of(fs::path(found.path)));
      catnames = library_names(stems);
    }
    const TypeCodes types = type_codes(folders, request_.default_type);

    fs::create_directory(staging_ / "LIBRARY");
    table::TableWriter products;
    products.add_fields(product_fields());
    products.open((staging_ / "TARNIX").string());
    NewEditionProgress progress;
    progress.archives = scan.archives.size();
    progress.skipped = scan.passed_over.size();
    // For each row written: its CATNAME, its record number counted from 0, and the archive's size.
    std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint64_t>>> placed;
    fs::path folder_read;
    FolderSources folder;
    for (std::size_t i = 0; i < scan.archives.size(); ++i) {
      if (request_.stopped && request_.stopped()) throw Stopped{};
      const FoundArchive& found = scan.archives[i];
      const fs::path path = found.path;
      // The folder's descriptions are read again only when the parent folder changes from one
      // archive to the next.
      if (path.parent_path() != folder_read) {
        folder_read = path.parent_path();
        folder = folder_sources(folder_read);
      }
      ArchiveRecord record = archive_record(path, text::upper(stem_of(path)), folder, env_);
      if (!record.refusal.empty()) {
        report_.passed_over(path, record.refusal);
        ++progress.skipped;
      } else {
        place_in_library(path, staging_ / "LIBRARY" / (catnames[i] + ".ZIP"));
        const std::string& label = scan.folders[found.folder].folder_label;
        const std::string& type = types.code_of.at(label);
        record.notes.push_back(
            "TYPE " + type + (label.empty() ? " (the default type)" : " from the folder " + label));
        add_row(products, record, catnames[i], type);
        report_.guessed(path, catnames[i], record.notes);
        // The size before the push is the number of the row just added: 0 for the first. Refused
        // archives add neither a row nor an entry, so the two stay in step.
        placed.push_back({catnames[i], {static_cast<std::uint32_t>(placed.size()), record.size}});
        ++progress.read;
      }
      progress.elapsed = std::chrono::steady_clock::now() - started;
      if (request_.progress) request_.progress(progress);
    }
    // The table must be closed before number_disks, which changes TARNIX.DBF by its path.
    products.close();
    NewEditionOutcome outcome;
    outcome.products = progress.read;
    outcome.skipped = progress.skipped;
    outcome.types = types.rows.size();
    if (placed.empty())
      return failed(NewEditionFailure::no_archives,
                    "no ZIP archive could be read under the folders");
    outcome.disks = number_disks(placed);
    finish(types);
    return outcome;
  }

 private:
  void add_row(table::TableWriter& products, const ArchiveRecord& record,
               const std::string& catname, const std::string& type) {
    // Larger sizes are written as 99999999, which keeps the value to eight digits.
    const std::string size = std::to_string(std::min<std::uint64_t>(record.size, 99999999));
    // DISKNUM is 0 for now, because disks are known only after all archives are sorted by CATNAME.
    products.add_named({{"NAME", row_value(record.name, 30)},
                        {"VENDOR", row_value(record.vendor, 30)},
                        {"TYPE", type},
                        {"RELDATE", record.reldate},
                        {"ADDDATE", request_.today},
                        {"FILESIZE", size},
                        {"DISKNUM", "0"},
                        {"CATNAME", catname},
                        {"DESCRIPTIO", record.descriptio},
                        {"DOCFILE", row_value(record.docfile, 80)},
                        {"RUNCOMMAND", row_value(record.runcommand, 60)}});
  }

  // Disks are filled in CATNAME order; the records were written in the order of the folders.
  int number_disks(
      std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint64_t>>>& placed) {
    // Pairs sort by CATNAME first and carry their record number along. If ZEBRA is record 0 and
    // ALPHA record 1, ALPHA is packed first and its disk still goes to record 1.
    std::sort(placed.begin(), placed.end());
    DiskPacker packer;
    std::vector<std::pair<std::uint32_t, int>> disks;
    int last = 0;
    for (const auto& [catname, facts] : placed) {
      const int disk = packer.place(facts.second);
      if (disk == 0) report_.note(catname + ": DISKNUM 0, the library fills more than 999 disks");
      disks.emplace_back(facts.first, disk);
      last = std::max(last, disk);
    }
    set_disk_numbers(staging_ / "TARNIX.DBF", disks);
    return last;
  }

  // The report is closed last because a missing unzip still adds a note. If closing throws, the
  // edition has not been moved into place yet.
  void finish(const TypeCodes& types) {
    write_type_table(staging_, types.rows);
    write_settings(staging_, kLibraryDrive);
    if (!link_unzip(staging_, env_))
      report_.note(
          "UNZIP.EXE: no unzip program on the PATH; install one before installing products");
    startup::EditionIdentity identity;
    // The default title comes from the final folder, since the staging folder's name is temporary.
    identity.title = request_.title.empty() ? request_.dir.filename().string() : request_.title;
    identity.notice = request_.notice;
    identity.library_drive = kLibraryDrive;
    identity.id = marks::new_edition_id();
    for (const fs::path& source : request_.sources) identity.sources.push_back(source.string());
    write_file(staging_ / startup::edition_identity_file, startup::edition_identity_json(identity));
    report_.close();
  }

  const host::ProcessEnvironment& env_;
  const NewEditionRequest& request_;
  // Must stay declared before report_: members are initialised in this order, and report_ opens
  // its file inside this folder.
  fs::path staging_;
  ImportReport report_;
};

void move_into_place(const fs::path& staging, const fs::path& dir) {
  std::error_code ec;
  fs::remove(dir, ec);  // an empty folder only; anything else was refused before
  // Throws if the target has gained contents since the check, and new_edition then removes the
  // staging folder.
  fs::rename(staging, dir);
}

}  // namespace

NewEditionOutcome new_edition(const host::ProcessEnvironment& env,
                              const NewEditionRequest& request) {
  operations::announce(request.operation_started, "new_edition");
  if (auto refused = refused_request(request)) return *refused;
  fs::path staging;
  try {
    staging = make_staging(request.dir);
    // The Builder is a temporary, so its report stream is gone before the folder is renamed or
    // removed.
    NewEditionOutcome outcome = Builder(env, request, staging).build();
    if (outcome.ok()) {
      move_into_place(staging, request.dir);
      return outcome;
    }
    fs::remove_all(staging);
    return outcome;
  } catch (const Stopped&) {
    std::error_code ec;
    fs::remove_all(staging, ec);
    return failed(NewEditionFailure::interrupted, "stopped; nothing was made");
  } catch (const std::exception& error) {
    std::error_code ec;
    // The path is still empty when make_staging itself threw. The error code keeps a failed
    // removal from hiding the first error.
    if (!staging.empty()) fs::remove_all(staging, ec);
    return failed(NewEditionFailure::not_written, error.what());
  }
}

}  // namespace tarnix::collection
