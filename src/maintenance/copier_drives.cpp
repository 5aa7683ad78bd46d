#include "maintenance/copier_drives.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "host/dos.h"
#include "program/program_run.h"

namespace tarnix::maintenance {

namespace {

namespace fs = std::filesystem;

// The real path of an existing folder (links and ".." resolved); nullopt when it is missing.
std::optional<fs::path> real_folder(const std::string& host_path) {
  std::error_code error;
  const auto real = fs::canonical(host_path, error);
  if (error || !fs::is_directory(real, error)) return std::nullopt;
  return real;
}

std::optional<fs::path> real_folder_of(const host::Dos& dos, const std::string& dos_path) {
  const auto host = dos.to_host(dos_path);
  return host ? real_folder(*host) : std::nullopt;
}

// True when two paths name the same file or folder (by device and inode, so a bind mount or
// a hard link counts too).
bool same_place(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

// True when `inner` is `outer` or lies below it: by name, or because `inner` or one of its
// folders above is the very folder `outer` names by another path.
bool within(const fs::path& inner, const fs::path& outer) {
  auto at = inner.begin();
  bool by_name = true;
  for (auto part = outer.begin(); part != outer.end() && by_name; ++part, ++at) {
    if (part->empty()) continue;  // the trailing "" of "/srv/"
    by_name = at != inner.end() && *at == *part;
  }
  if (by_name) return true;
  for (fs::path folder = inner;; folder = folder.parent_path()) {
    if (same_place(folder, outer)) return true;
    if (folder == folder.parent_path()) return false;
  }
}

// An image file or set, named by its folder's real path and its own name.
std::string image_medium(const std::string& path) {
  std::error_code error;
  return fs::weakly_canonical(path, error).string();
}

// What the copier must not write over: the program directory, the library folder, and the
// drive letter and medium of a library that lies on a diskette.
struct Sources {
  std::optional<fs::path> program;
  std::optional<fs::path> library;
  char library_letter = 0;
  std::string library_medium;
  std::string library_image;  // host path of the library diskette's image now in the drive
};

Sources sources_of(startup::ProgramRun& run) {
  Sources sources;
  sources.program = real_folder_of(run.dos, run.dos.curdrv() + "\\" + run.dos.curdir());
  const std::string drive = run.text("DEFZIPDRIV");
  sources.library = real_folder_of(run.dos, drive + run.text("DEFZIPDIR"));
  if (drive.size() == 2 && drive[1] == ':') {
    sources.library_letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    const auto* mapping = run.dos.drive_map().find(sources.library_letter);
    if (mapping != nullptr && mapping->kind == host::DriveKind::Diskette) {
      sources.library_medium = image_medium(mapping->path);
      sources.library_image = run.dos.diskette(sources.library_letter)->path();
    }
  }
  return sources;
}

Danger folder_danger(const std::vector<fs::path>& places, const Sources& sources) {
  for (const auto& place : places) {
    if (place == place.root_path() || same_place(place, place.root_path()))
      return Danger::system_root;
    for (const auto& source : {sources.program, sources.library})
      if (source && within(*source, place)) return Danger::own_files;
  }
  return Danger::none;
}

DriveFacts folder_facts(startup::ProgramRun& run, char letter, const host::DriveMapping& mapping,
                        const Sources& sources) {
  DriveFacts facts;
  facts.kind = DriveKind::folder;
  const auto root = real_folder(mapping.path);
  const auto current =
      real_folder_of(run.dos, std::string(1, letter) + ":\\" + run.dos.curdir(letter));
  facts.place_missing = !root || !current;
  std::vector<fs::path> places;
  for (const auto& place : {root, current})
    if (place) places.push_back(*place);
  facts.danger = folder_danger(places, sources);
  facts.medium = current ? current->string() : mapping.path;
  return facts;
}

DriveFacts diskette_facts(startup::ProgramRun& run, char letter, const host::DriveMapping& mapping,
                          host::DisketteFormat chosen) {
  DriveFacts facts;
  facts.kind = DriveKind::diskette;
  facts.medium = image_medium(mapping.path);
  const auto folder = fs::path(mapping.path).parent_path();
  facts.place_missing = !real_folder(folder.empty() ? std::string(".") : folder.string());
  // Formatting would write over whatever the file holds (a table, an archive, a disk).
  const auto diskette = run.dos.diskette(letter);
  facts.other_file = diskette && diskette->holds_other_file();
  facts.read_only = diskette && diskette->read_only();
  // A numbered set takes new images in the chosen format; a fixed image keeps its own.
  const auto format = run.dos.diskette_format(letter);
  if (!mapping.numbered && format && *format != chosen) {
    facts.image_format = std::string(host::format_label(*format));
    facts.chosen_format = std::string(host::format_label(chosen));
  }
  return facts;
}

}  // namespace

DriveFacts probe_target_drive(startup::ProgramRun& run, char letter, host::DisketteFormat chosen) {
  const auto* mapping = run.dos.drive_map().find(letter);
  if (mapping == nullptr) return DriveFacts{};
  const Sources sources = sources_of(run);
  DriveFacts facts = mapping->kind == host::DriveKind::Folder
                         ? folder_facts(run, letter, *mapping, sources)
                         : diskette_facts(run, letter, *mapping, chosen);
  const auto target = run.dos.diskette(letter);
  const bool library_image = !sources.library_medium.empty() &&
                             (facts.medium == sources.library_medium ||
                              (target && same_place(target->path(), sources.library_image)));
  if (facts.danger == Danger::none && (letter == sources.library_letter || library_image))
    facts.danger = Danger::library_drive;
  return facts;
}

}  // namespace tarnix::maintenance
