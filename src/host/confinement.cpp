/*
 * Turns a Confinement into a Landlock ruleset and later puts it on the calling process. make()
 * asks the kernel for its Landlock version, declares the rights to be refused by default, then
 * adds a rule per path that gives some of them back. apply() makes just two system calls on the
 * finished descriptor, which suits the time between fork and exec.
 */
#include "host/confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace tarnix::host {
namespace {

// The rights of the first Landlock versions (1 and 2), and truncation from version 3 on.
constexpr std::uint64_t read_rights =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr std::uint64_t make_special = LANDLOCK_ACCESS_FS_MAKE_CHAR |
                                       LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                                       LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_SOCK;
constexpr std::uint64_t write_rights =
    LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
    LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG;
// Renaming or linking into another directory; Landlock version 1 refuses it everywhere, so it can
// be granted from version 2 on.
constexpr std::uint64_t refer_right = LANDLOCK_ACCESS_FS_REFER;
constexpr std::uint64_t truncate_right = 1ULL << 14;
// The rights that make sense on a single file.
constexpr std::uint64_t file_rights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE |
                                      LANDLOCK_ACCESS_FS_WRITE_FILE | truncate_right;

int landlock_version() {
  // With this flag the call makes no ruleset but returns the version; it fails when Landlock is
  // missing or switched off, which counts as 0.
  const long version =
      ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return version < 0 ? 0 : static_cast<int>(version);
}

// A handled right is refused wherever no rule grants it. The kernel rejects a ruleset naming
// rights it does not know, hence the version steps.
std::uint64_t handled_rights(int version) {
  std::uint64_t rights = read_rights | write_rights | make_special | LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (version >= 2) rights |= refer_right;
  if (version >= 3) rights |= truncate_right;
  return rights;
}

// Adds one path; a file gets only the file rights of `rights`.
void allow(int ruleset, const std::string& path, std::uint64_t rights, std::uint64_t handled) {
  UniqueFd fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat info {};
  // A skipped path stays refused unless a rule for a folder above it covers it.
  if (!fd || ::fstat(fd.get(), &info) != 0) return;
  // The kernel rejects directory rights on anything but a directory: for /dev/null, READ_DIR is
  // dropped while reading and writing stay.
  if (!S_ISDIR(info.st_mode)) rights &= file_rights;
  landlock_path_beneath_attr rule{};
  // A right outside the handled set would make the kernel reject the whole rule; on version 1 this
  // drops refer and truncate.
  rule.allowed_access = rights & handled;
  rule.parent_fd = fd.get();
  if (rule.allowed_access != 0)
    (void)::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
}

// The network rights of version 4; the kernel's header may be older than the kernel.
constexpr std::uint64_t tcp_rights = (1ULL << 0) | (1ULL << 1);  // bind, connect
struct RulesetAttributes {
  std::uint64_t handled_access_fs;
  std::uint64_t handled_access_net;
};

}  // namespace

bool confinement_available() {
  return landlock_version() > 0;
}

bool tcp_confinement_available() {
  return landlock_version() >= 4;
}

std::vector<std::string> system_folders() {
  return {"/usr", "/lib", "/lib32", "/lib64", "/libx32", "/bin", "/sbin", "/etc", "/proc", "/sys"};
}

std::vector<std::string> device_files() {
  return {"/dev/null",    "/dev/zero", "/dev/full", "/dev/random",
          "/dev/urandom", "/dev/snd",  "/dev/dri"};
}

ConfinementRules ConfinementRules::make(const Confinement& confinement) {
  ConfinementRules rules;
  const int version = landlock_version();
  if (version <= 0) return rules;
  RulesetAttributes attributes{};
  attributes.handled_access_fs = handled_rights(version);
  // Handled with no rule that allows it: no TCP port at all.
  if (!confinement.tcp_allowed && version >= 4) attributes.handled_access_net = tcp_rights;
  // Kernels before version 4 know just the first field, so they get 8 bytes instead of 16.
  const std::size_t size = version >= 4 ? sizeof attributes : sizeof attributes.handled_access_fs;
  const long fd = ::syscall(SYS_landlock_create_ruleset, &attributes, size, 0);
  if (fd < 0) return rules;
  rules.ruleset_ = UniqueFd(static_cast<int>(fd));
  ::fcntl(rules.ruleset_.get(), F_SETFD, FD_CLOEXEC);
  const std::uint64_t handled = attributes.handled_access_fs;
  for (const auto& path : confinement.readable)
    allow(rules.ruleset_.get(), path, read_rights, handled);
  // make_special is handled but left out here, so device nodes, FIFOs and sockets are refused even
  // in writable folders.
  std::uint64_t writing = read_rights | write_rights | refer_right | truncate_right;
  if (confinement.links_allowed) writing |= LANDLOCK_ACCESS_FS_MAKE_SYM;
  for (const auto& path : confinement.writable) allow(rules.ruleset_.get(), path, writing, handled);
  const std::uint64_t device_rights =
      LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
  for (const auto& path : confinement.devices)
    allow(rules.ruleset_.get(), path, device_rights, handled);
  return rules;
}

bool ConfinementRules::apply() const noexcept {
  if (!ruleset_) return true;
  // Must come first: without it the kernel refuses restrict_self to an unprivileged process.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return ::syscall(SYS_landlock_restrict_self, ruleset_.get(), 0) == 0;
}

}  // namespace tarnix::host
