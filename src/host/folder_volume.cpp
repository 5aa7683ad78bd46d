// A host directory as a drive. Names resolve one component at a time: an exact match first,
// then the first case-insensitive match in directory order; missing components keep the
// program's spelling so new files are created as it names them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utime.h>

#include <cerrno>
#include <memory>

#include "host/fat12_image.h"
#include "host/unique_fd.h"
#include "host/volume.h"

namespace tarnix::host {
namespace {

std::string join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  // The separator is added only when missing, so a root of "/" gives "/x" and not "//x".
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// Follows symbolic links, so a dangling link gives nullopt just like a missing file.
std::optional<struct stat> stat_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

bool writable(const struct stat& info, const std::string& path) {
  // Both tests are needed: the mode bit belongs to the file's owner, while access() asks about
  // this process. A 0644 file of another user passes the first and fails the second.
  return (info.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// unique_ptr skips the deleter for a null pointer, so a failed opendir never reaches closedir, and
// an early return from a scan still closes the handle.
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// `name` is a DOS name: its UTF-8 spelling first, then its bytes as they are, then the first
// host name whose DOS spelling matches it without case.
std::optional<std::string> match_component(const std::string& dir, std::string_view name) {
  struct stat info {};
  for (const auto& spelled : {host_name_of_dos(name), std::string(name)}) {
    const auto exact = join(dir, spelled);
    // lstat matches the name itself, even a dangling link, so a new file is not given a second
    // spelling beside it.
    if (::lstat(exact.c_str(), &info) == 0) return exact;
  }
  DirHandle handle(::opendir(dir.c_str()));
  if (!handle) return std::nullopt;
  while (const dirent* item = ::readdir(handle.get())) {
    if (equals_ignore_case(dos_name_of_host(item->d_name), name)) return join(dir, item->d_name);
  }
  return std::nullopt;
}

// The DOS spelling of the last name of a host path.
std::string dos_name_at(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken.
  return dos_name_of_host(path.substr(path.rfind('/') + 1));
}

// A dot file with mode 0444 gets archive, read_only and hidden, 0x23 together. Directories are
// never marked read-only here, and "." and ".." are not hidden.
std::uint8_t attributes_of(const std::string& name, const struct stat& info,
                           const std::string& path) {
  std::uint8_t bits = S_ISDIR(info.st_mode) ? fat_attr::directory : fat_attr::archive;
  if (!S_ISDIR(info.st_mode) && !writable(info, path)) bits |= fat_attr::read_only;
  if (name.size() > 1 && name.front() == '.' && name != "..") bits |= fat_attr::hidden;
  return bits;
}

VolumeEntry entry_of(const std::string& name, const std::string& path, const struct stat& info) {
  VolumeEntry entry;
  entry.name = name;
  entry.attributes = attributes_of(name, info, path);
  entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
  entry.written = dos_time_from_host(info.st_mtime);
  return entry;
}

int error_code(int error) {
  switch (error) {
    case ENOENT:
      return dos_error::file_not_found;
    case ENOTDIR:
      return dos_error::path_not_found;
    case ENOSPC:
      return dos_error::disk_full;
    case EROFS:
      return dos_error::write_protect;
    // Covers, among others, EACCES, EEXIST and the ENOTEMPTY that rmdir gives for a directory
    // still in use.
    default:
      return dos_error::access_denied;
  }
}

// Each operation resolves its DOS path against the host afresh and nothing is cached, so changes
// made by other programs show at the next call.
class FolderVolume final : public Dos::Volume {
 public:
  FolderVolume(std::string root, const OwnFilesPlace* own_files)
      : root_(std::move(root)), own_files_(own_files) {}

  // Always returns a value, which is why the other methods dereference it unchecked. The path need
  // not exist; callers test that through entry or find_directory.
  std::optional<std::string> host_path(const Components& path) const override {
    std::string at = root_;
    bool found = true;
    for (const auto& component : path) {
      // After the first missing component the rest are only joined on, since nothing can be looked
      // up below a directory that does not exist.
      auto matched = found ? match_component(at, component) : std::nullopt;
      found = matched.has_value();
      at = found ? *matched : join(at, host_name_of_dos(component));
    }
    if (own_files_ == nullptr || !own_files_->active() || path.empty()) return at;
    const std::string kept = own_files_->redirect(at);
    if (kept == at) return at;
    // The redirected directory may already hold the file in another case, so the last component is
    // matched again there; a new file keeps the redirected spelling.
    const std::string dir = kept.substr(0, kept.rfind('/'));
    return match_component(dir, path.back()).value_or(kept);
  }

  // Returns the path in the DOS spelling of the names found on the host, so "docs" may come back
  // as "Docs". An empty path means the root and gives an empty list, not nullopt.
  std::optional<Components> find_directory(const Components& dir) const override {
    Components spelled;
    std::string at = root_;
    for (const auto& component : dir) {
      const auto matched = match_component(at, component);
      if (!matched) return std::nullopt;
      at = *matched;
      spelled.push_back(dos_name_at(at));
    }
    const auto info = stat_of(at);
    if (!info || !S_ISDIR(info->st_mode)) return std::nullopt;
    return spelled;
  }

  std::optional<std::vector<VolumeEntry>> list(const Components& dir) const override {
    if (!find_directory(dir)) return std::nullopt;
    const auto path = *host_path(dir);
    DirHandle handle(::opendir(path.c_str()));
    if (!handle) return std::nullopt;
    std::vector<VolumeEntry> out;
    // The drive's root has no dot entries, as in DOS. Subdirectories get theirs first, so the
    // host's own are skipped in the loop below.
    if (!dir.empty()) add_dots(out, path);
    while (const dirent* item = ::readdir(handle.get())) {
      const std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      const auto full = join(path, name);
      // A file deleted since readdir, or a dangling link, has no stat result and is left out.
      if (const auto info = stat_of(full))
        out.push_back(entry_of(dos_name_of_host(name), full, *info));
    }
    return out;
  }

  std::optional<VolumeEntry> entry(const Components& path) const override {
    // The root has no directory entry of its own. Methods that call entry first therefore also
    // reject an empty path, which makes their later end() - 1 valid.
    if (path.empty()) return std::nullopt;
    const auto full = *host_path(path);
    const auto info = stat_of(full);
    if (!info) return std::nullopt;
    return entry_of(dos_name_at(full), full, *info);
  }

  std::optional<std::string> read(const Components& path) const override {
    const auto full = *host_path(path);
    const auto info = stat_of(full);
    if (!info || !S_ISREG(info->st_mode)) return std::nullopt;
    // Without O_NONBLOCK a FIFO put in the file's place would hold the open until a writer came.
    UniqueFd fd(::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    // The path may name something else by now, so type and size are taken from the open descriptor
    // and not from the earlier stat.
    if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(opened.st_size), '\0');
    if (!bytes.empty() && !read_fully(fd.get(), bytes.data(), bytes.size(), 0)) return std::nullopt;
    return bytes;
  }

  int write(const Components& path, std::string_view bytes, bool append) override {
    // Any nonzero code ends the write before open, which could otherwise create or truncate the
    // file.
    if (const int denied = check_writable(path)) return denied;
    const auto full = *host_path(path);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    UniqueFd fd(::open(full.c_str(), flags, 0644));
    if (!fd) return error_code(errno);
    // The old length is kept so that a failed append can be undone: if 100 bytes were there and
    // the disk fills after 20 more, the file is cut back to 100.
    const auto start = append ? ::lseek(fd.get(), 0, SEEK_END) : 0;
    if (write_fully(fd.get(), bytes.data(), bytes.size(), start)) return dos_error::none;
    // Read errno before the cleanup calls below, which may overwrite it. A failed rewrite removes
    // the file, because O_TRUNC has already discarded the old contents.
    const int code = error_code(errno);
    if (append)
      (void)::ftruncate(fd.get(), start);
    else
      ::unlink(full.c_str());
    return code;
  }

  int remove(const Components& path) override {
    const auto found = entry(path);
    if (!found || (found->attributes & fat_attr::directory) != 0) return dos_error::file_not_found;
    // unlink looks at the permissions of the directory, not of the file, so a read-only file has
    // to be refused here.
    if ((found->attributes & fat_attr::read_only) != 0) return dos_error::access_denied;
    return ::unlink(host_path(path)->c_str()) == 0 ? dos_error::none : error_code(errno);
  }

  int rename(const Components& path, std::string_view new_name) override {
    if (!entry(path)) return dos_error::file_not_found;
    Components target(path.begin(), path.end() - 1);
    target.emplace_back(new_name);
    // POSIX rename silently replaces an existing target, so a name already taken must be caught
    // first.
    if (entry(target)) return dos_error::access_denied;
    const auto from = *host_path(path);
    // The new name is joined to the resolved directory of the old one, so the file stays in the
    // same host directory.
    const auto to = join(from.substr(0, from.rfind('/')), host_name_of_dos(new_name));
    return ::rename(from.c_str(), to.c_str()) == 0 ? dos_error::none : error_code(errno);
  }

  int set_time(const Components& path, const DosTime& when) override {
    if (!entry(path)) return dos_error::file_not_found;
    // The first field is the access time and the second the modification time; both get the same
    // value.
    utimbuf times{host_time_from_dos(when), host_time_from_dos(when)};
    return ::utime(host_path(path)->c_str(), &times) == 0 ? dos_error::none : error_code(errno);
  }

  int make_directory(const Components& path) override {
    // Guards the end() - 1 below, which is undefined on an empty path.
    if (path.empty()) return dos_error::access_denied;
    const Components parent(path.begin(), path.end() - 1);
    // Checked before the name itself, so a missing parent gives path_not_found and a name already
    // taken, by file or directory, gives access_denied.
    if (!find_directory(parent)) return dos_error::path_not_found;
    if (entry(path)) return dos_error::access_denied;
    const auto full = *host_path(path);
    return ::mkdir(full.c_str(), 0755) == 0 ? dos_error::none : error_code(errno);
  }

  int remove_directory(const Components& path) override {
    if (path.empty() || !find_directory(path)) return dos_error::path_not_found;
    // rmdir removes only empty directories, so no check of the contents is needed here.
    return ::rmdir(host_path(path)->c_str()) == 0 ? dos_error::none : error_code(errno);
  }

  std::uint64_t free_space() const override {
    struct statvfs info {};
    if (::statvfs(root_.c_str(), &info) != 0) return 0;
    // f_bavail counts blocks open to ordinary users, in units of f_frsize; widening before the
    // product keeps large disks from overflowing.
    return std::uint64_t{info.f_bavail} * info.f_frsize;
  }

  std::optional<std::string> label() const override { return std::nullopt; }
  std::uint32_t serial() const override { return 0; }

 private:
  static void add_dots(std::vector<VolumeEntry>& out, const std::string& path) {
    if (const auto self = stat_of(path)) out.push_back(entry_of(".", path, *self));
    const auto parent = join(path, "..");
    if (const auto up = stat_of(parent)) out.push_back(entry_of("..", parent, *up));
  }

  // Writing needs a writable directory and no read-only file of that name; the permission
  // bits count even for root, as DOS's read-only attribute would.
  int check_writable(const Components& path) const {
    if (path.empty()) return dos_error::access_denied;
    const Components parent(path.begin(), path.end() - 1);
    if (!find_directory(parent)) return dos_error::path_not_found;
    // The path may have been redirected, so the directory tested is the one that would really be
    // written to, not the parent found above.
    const std::string full = *host_path(path);
    // For a file directly under "/" rfind gives 0; taking at least one character keeps "/" instead
    // of an empty path.
    const std::string dir = full.substr(0, std::max<std::size_t>(full.rfind('/'), 1));
    if (const auto info = stat_of(dir); !info || !writable(*info, dir))
      return dos_error::access_denied;
    if (const auto existing = entry(path);
        existing && (existing->attributes & (fat_attr::read_only | fat_attr::directory)) != 0)
      return dos_error::access_denied;
    return dos_error::none;
  }

  std::string root_;
  // Borrowed and possibly null; when set, it must outlive the volume.
  const OwnFilesPlace* own_files_;
};

}  // namespace

std::unique_ptr<Dos::Volume> make_folder_volume(std::string root, const OwnFilesPlace* own_files) {
  return std::make_unique<FolderVolume>(std::move(root), own_files);
}

// Letters come in the fixed order RHSVDA whatever the bit values, so 0x23 gives "RHA" and 0 an
// empty string.
std::string attribute_letters(std::uint8_t attributes) {
  std::string out;
  if ((attributes & fat_attr::read_only) != 0) out += 'R';
  if ((attributes & fat_attr::hidden) != 0) out += 'H';
  if ((attributes & fat_attr::system) != 0) out += 'S';
  if ((attributes & fat_attr::volume) != 0) out += 'V';
  if ((attributes & fat_attr::directory) != 0) out += 'D';
  if ((attributes & fat_attr::archive) != 0) out += 'A';
  return out;
}

}  // namespace tarnix::host
