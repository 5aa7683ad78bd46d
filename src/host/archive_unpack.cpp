/*
 * Turns a DOS archive name and a DOS target directory into host paths and runs the host's unzip on
 * them in confined child processes. A request passes through a chain of steps, each ending it with
 * its own status: find the archive, map the target, find unzip, get a host file for the archive,
 * list and check, then unpack between two walks of the target. The same result object travels down
 * the chain, so fields filled early, such as the shown archive path, survive a later refusal.
 */
#include "host/archive_unpack.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "host/confinement.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/process.h"
#include "host/process_environment.h"
#include "host/unique_fd.h"
#include "host/unzip_safety.h"

namespace tarnix::host {
namespace {

// A folder of its own holding a copy of a diskette's archive, removed with it.
class TempCopy {
 public:
  explicit TempCopy(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~TempCopy() {
    std::error_code ignored;
    // The name is empty until mkdtemp has succeeded, so an object that never held a copy removes
    // nothing.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  std::optional<std::string> hold(std::string_view name, const std::string& bytes) {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string of
    // its own.
    std::string pattern = (folder_ / "tarnix-unzip-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    // Stored before the file is opened, so that the destructor also clears up after a failed open
    // or write.
    dir_ = pattern;
    const auto path = dir_ + "/" + std::string(name);
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd || !write_fully(fd.get(), bytes.data(), bytes.size(), 0)) return std::nullopt;
    return path;
  }

 private:
  std::filesystem::path folder_;
  std::string dir_;
};

// The archive's DOS name as given, or with ".ZIP" added, found in any case.
std::optional<std::string> find_archive(Dos& dos, const std::string& name) {
  if (dos.file_exists(name) && !has_wildcards(name)) return name;
  if (dos.file_exists(name + ".ZIP")) return name + ".ZIP";
  return std::nullopt;
}

// The archive as a host file: a folder drive's own path, or a copy of a diskette's file.
std::optional<std::string> host_archive(Dos& dos, const std::string& archive, TempCopy& copy) {
  // A file on a folder drive is used where it lies; only when there is no host path are the bytes
  // read through the DOS view and copied.
  if (auto path = dos.to_host(archive)) return path;
  const auto bytes = dos.read_file(archive);
  return bytes ? copy.hold("ARCHIVE.ZIP", *bytes) : std::nullopt;
}

// Resolves links so that the confinement names the real file or folder. canonical fails for a path
// that does not exist, and the path then stays as given.
std::string resolved(const std::string& path) {
  std::error_code error;
  const auto real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

// The names of a hundred thousand members fit; a listing takes seconds at most.
constexpr std::size_t kListingLimit = std::size_t{16} << 20;
// Applies to one run of unzip. A check lists the archive twice, so the two limits together come to
// 120 seconds.
constexpr int kListingSeconds = 60;

// What the unzip program may reach: the system, itself and the archive; when it unpacks,
// also the target directory, where links may be made (the walk afterwards names them).
Confinement unzip_confinement(const std::string& program, const std::string& archive,
                              const std::string& target = {}) {
  Confinement confinement;
  confinement.readable = system_folders();
  confinement.readable.push_back(resolved(program));
  confinement.readable.push_back(resolved(archive));
  confinement.devices.push_back("/dev/null");
  // A listing passes no target and so gets no writable folder.
  if (!target.empty()) confinement.writable.push_back(resolved(target));
  confinement.links_allowed = true;
  return confinement;
}

ProcessResult list(const ProcessEnvironment& env, const std::string& unzip,
                   const std::string& archive, bool names_only) {
  ProcessSpec spec;
  spec.environment_base = &env;
  spec.confinement = unzip_confinement(unzip, archive);
  // -Z1 prints bare names, one to a line; the other form prints a detail line for each member,
  // with --h and --t turning off the header and totals that would otherwise stand among them.
  spec.argv = names_only ? std::vector<std::string>{unzip, "-Z1", archive}
                         : std::vector<std::string>{unzip, "-Z", "-s", "--h", "--t", archive};
  spec.capture_output = true;
  // A damaged or hostile directory can announce members without end: the listing is cut.
  spec.output_limit = kListingLimit;
  spec.timeout_seconds = kListingSeconds;
  return run_process(spec);
}

ProcessSpec unpacking(const ProcessEnvironment& env, const UnpackRequest& request,
                      const std::string& unzip, const std::string& archive,
                      const std::string& target) {
  ProcessSpec spec;
  spec.environment_base = &env;
  // Listing stays with the host's unzip even when a native program is given; that program replaces
  // it only here.
  spec.argv.push_back(request.native_program.value_or(unzip));
  spec.argv.insert(spec.argv.end(), request.options.begin(), request.options.end());
  spec.argv.push_back(archive);
  spec.argv.insert(spec.argv.end(), request.members.begin(), request.members.end());
  spec.working_dir = target;  // given explicitly: the program's own directory stays as it is
  // Built from argv[0], so the program made readable is the one started, native or the host's.
  spec.confinement = unzip_confinement(spec.argv.front(), archive, target);
  spec.stdin_bytes = request.input;
  spec.capture_output = true;
  return spec;
}

// Lists and checks the archive, walks the target, unpacks and walks it again.
UnpackResult unpack_checked(const ProcessEnvironment& env, const UnpackRequest& request,
                            const std::string& unzip, const std::string& archive,
                            const std::string& target, UnpackResult result) {
  // An unreadable archive hands on unzip's own text as output, while a refused one gives our words
  // as reason. Either way nothing has been written to the target yet.
  if (const auto refusal = archive_refusal(env, unzip, archive)) {
    result.status =
        refusal->unreadable ? UnpackStatus::listing_failed : UnpackStatus::archive_refused;
    (refusal->unreadable ? result.output : result.reason) = refusal->reason;
    result.exit_status = refusal->status;
    return result;
  }
  // Must be taken before unzip starts: its entries decide what is kept if the unpacking is
  // refused.
  const UnpackedTree before = walk_unpacked(target);
  if (before.unsafe) {
    result.status = UnpackStatus::unsafe_target;
    result.reason = *before.unsafe;
    return result;
  }
  const ProcessResult ran = run_process(unpacking(env, request, unzip, archive, target));
  if (ran.start_error != 0) {
    result.status = UnpackStatus::not_started;
    result.start_error = ran.start_error;
    return result;
  }
  result.output = ran.output;
  // A nonzero exit status still leaves the status at unpacked, so callers have to look at both.
  result.exit_status = ran.exit_status;
  // Walked whatever the exit status, since a run that failed halfway may already have made files.
  const UnpackedTree after = walk_unpacked(target);
  if (after.unsafe) {
    // With A.TXT there before and B.TXT and a link made by the run, A.TXT stays and the other two
    // go.
    remove_entries_except(target, before.entries);
    result.status = UnpackStatus::refused_after_unpacking;
    result.reason = *after.unsafe;
  }
  return result;
}

}  // namespace

UnpackResult unpack_archive(Dos& dos, const UnpackRequest& request) {
  UnpackResult result;
  const auto archive = find_archive(dos, request.archive);
  if (!archive) {
    result.status = UnpackStatus::archive_not_found;
    return result;
  }
  result.archive = dos.shown_path(*archive);
  const auto target = dos.to_host(request.target);
  if (!target) {
    result.status = UnpackStatus::target_not_on_folder;
    return result;
  }
  const auto unzip = find_program(request.host_unzip, dos.environment());
  if (!unzip) {
    result.status = UnpackStatus::unzip_missing;
    return result;
  }
  // Creates nothing on disk yet. It has to live in this function, because the path from
  // host_archive may point into its folder, which must last until unpack_checked returns.
  TempCopy copy(dos.environment().temporary_folder());
  const auto path = host_archive(dos, *archive, copy);
  if (!path) {
    result.status = UnpackStatus::archive_unreadable;
    return result;
  }
  return unpack_checked(dos.environment(), request, *unzip, *path, *target, std::move(result));
}

// Judges the file by its first four bytes, not its extension: 7F 'E' 'L' 'F' or a leading "#!"
// counts, while a DOS program starting with "MZ" gives nullopt.
std::optional<std::string> native_program(Dos& dos, const std::string& dos_name) {
  if (!dos.file_exists(dos_name)) return std::nullopt;
  const auto path = dos.to_host(dos_name);
  if (!path) return std::nullopt;
  UniqueFd fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
  std::array<char, 4> magic{};
  if (!fd || !read_fully(fd.get(), magic.data(), magic.size(), 0)) return std::nullopt;
  const bool elf = magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  const bool script = magic[0] == '#' && magic[1] == '!';
  // The right signature is not enough: without execute permission for this process the file is not
  // taken as native.
  if ((elf || script) && ::access(path->c_str(), X_OK) == 0) return path;
  return std::nullopt;
}

// Gives nullopt when the archive may be unpacked. The names are listed first, and the details only
// once that listing has worked.
std::optional<ArchiveRefusal> archive_refusal(const ProcessEnvironment& env,
                                              const std::string& unzip,
                                              const std::string& archive) {
  const auto names = list(env, unzip, archive, true);
  // Tested before the exit status, so that a cut listing counts as a refusal and not as an
  // unreadable archive.
  if (names.output_cut) return ArchiveRefusal{"its list of members is too long", false};
  if (names.start_error != 0 || names.exit_status != 0) {
    return ArchiveRefusal{names.output, true, names.exit_status};
  }
  const auto details = list(env, unzip, archive, false);
  if (details.output_cut) return ArchiveRefusal{"its list of members is too long", false};
  // The check gets both listings, names and details, as separate lists of lines.
  const auto refusal = check_archive(listing_lines(names.output), listing_lines(details.output));
  if (!refusal) return std::nullopt;
  return ArchiveRefusal{*refusal, false};
}

}  // namespace tarnix::host
