/*
 * Turns a list of steps into a checksummed journal on disk, carries the steps out on the table and
 * memo file, then deletes the journal. commit_change takes a new change along that path;
 * finish_interrupted_change picks up a change that stopped midway, and both carry out steps
 * through apply_steps. journal_paths derives the file names from the table's own path, so both
 * runs agree on them and the journal need not store any. Order carries the guarantee: the journal
 * is synced before the first step runs, and the written files are synced before the journal goes.
 */
#include "platform/table/table_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime_error.h"
#include "platform/table/index_checksum.h"

namespace tarnix::table {

namespace {

constexpr std::string_view magic = "TXJOURN1";
constexpr std::size_t sum_size = 8;

// The error number is passed in because callers close and unlink files before raising, and those
// calls may change errno.
[[noreturn]] void write_failed(const std::string& shown, int error_number) {
  throw RuntimeError(ErrorKind::Open, "open error", "REPLACE", shown, error_number);
}

// Appends the low `bytes` bytes of the value, lowest first, whatever the host's byte order: 258 in
// 4 bytes becomes 02 01 00 00.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The inverse of put: reads a little-endian number and moves `in` past it. When too few bytes are
// left it returns false and changes neither argument.
bool take(std::string_view& in, std::uint64_t& value, int bytes) {
  if (in.size() < static_cast<std::size_t>(bytes)) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(in[static_cast<std::size_t>(i)])} << (8 * i);
  in.remove_prefix(static_cast<std::size_t>(bytes));
  return true;
}

// The folder whose entry must be synced after a rename or unlink: "/d/T.DBF" gives "/d", "/T.DBF"
// gives "/" and a bare "T.DBF" gives ".".
std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Replaces the extension, or adds one. A dot counts only after the last slash, so "/d/T.DBF"
// becomes "/d/T.JNL" while "/a.b/T" becomes "/a.b/T.JNL" and not "/a.JNL".
std::string with_extension(const std::string& table_path, std::string_view extension) {
  const auto slash = table_path.rfind('/');
  const auto dot = table_path.rfind('.');
  const bool has_dot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_dot ? table_path.substr(0, dot) : table_path) + std::string(extension);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Syncs a file or folder to disk; a folder that can't be opened for that is left as it is.
int sync_path(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return folder ? 0 : errno;
  // A folder's fsync failure counts as success, a file's is reported. errno is read here because
  // close may overwrite it.
  const int result = ::fsync(fd) == 0 || folder ? 0 : errno;
  ::close(fd);
  return result;
}

void write_journal_file(const JournalPaths& paths, std::string_view bytes,
                        const ChangeCheckpoint& checkpoint) {
  const std::string temp = paths.journal + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) write_failed(paths.shown, errno);
  std::size_t done = 0;
  // write may accept only part of the bytes, so the loop goes on from `done`; a signal that
  // interrupts it before any byte is written just repeats the call.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      const int error_number = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      write_failed(paths.shown, error_number);
    }
    done += static_cast<std::size_t>(n);
    if (checkpoint && done < bytes.size()) checkpoint("journal partly written");
  }
  // The contents must reach the disk before the rename; otherwise a crash could leave the final
  // name on a file whose bytes were never stored.
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (synced != 0) {
    ::unlink(temp.c_str());
    write_failed(paths.shown, synced);
  }
  if (checkpoint) checkpoint("journal written");
  if (std::rename(temp.c_str(), paths.journal.c_str()) != 0) {
    const int error_number = errno;
    ::unlink(temp.c_str());
    write_failed(paths.shown, error_number);
  }
  (void)sync_path(directory_of(paths.journal), true);
  if (checkpoint) checkpoint("journal in place");
}

// Overwrites bytes at a fixed offset, which gives the same result when repeated. The file must
// exist, since it is opened without O_CREAT, and the data isn't synced here: apply_steps does that
// once per file after all steps.
void write_at(const std::string& path, const std::string& shown, std::uint64_t offset,
              std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) write_failed(shown, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error_number = n < 0 ? errno : ENOSPC;
      ::close(fd);
      write_failed(shown, error_number);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// The rename consumes the side file, so a missing one marks this step as done and makes a second
// run harmless.
void replace_with_side_file(const JournalPaths& paths, JournalTarget target) {
  const bool memo = target == JournalTarget::memo;
  const std::string& side = memo ? paths.packed_memo : paths.packed_table;
  const std::string& final_path = memo ? paths.memo : paths.table;
  if (!exists(side)) return;  // renamed already, before a crash
  if (std::rename(side.c_str(), final_path.c_str()) != 0) write_failed(paths.shown, errno);
}

}  // namespace

JournalPaths journal_paths(const TableFiles& files) {
  JournalPaths paths;
  paths.table = files.host_path;
  // The memo path falls back to the table's name with .DBT, so the paths are filled in even for a
  // table without a memo file.
  paths.memo =
      files.memo_host_path.empty() ? with_extension(files.host_path, ".DBT") : files.memo_host_path;
  paths.journal = with_extension(files.host_path, ".JNL");
  paths.packed_table = files.host_path + ".packed";
  paths.packed_memo = paths.memo + ".packed";
  paths.shown = files.shown_path.empty() ? files.host_path : files.shown_path;
  return paths;
}

std::string encode_journal(const std::vector<JournalStep>& steps) {
  std::string out(magic);
  put(out, steps.size(), 4);
  // Each step takes 14 bytes plus its data. A journal with one 3-byte write is 8 + 4 + 14 + 3 + 8
  // = 37 bytes long.
  for (const auto& step : steps) {
    put(out, static_cast<std::uint8_t>(step.kind), 1);
    put(out, static_cast<std::uint8_t>(step.target), 1);
    put(out, step.offset, 8);
    put(out, step.bytes.size(), 4);
    out += step.bytes;
  }
  // The checksum covers all bytes before it, magic and count included, so it has to be appended
  // last.
  put(out, checksum(out), sum_size);
  return out;
}

bool decode_journal(std::string_view bytes, std::vector<JournalStep>& steps) {
  steps.clear();
  // The shortest journal, with no steps, has 8 + 4 + 8 = 20 bytes. This check also ensures that
  // the reads of the checksum and the count below can't run short.
  if (bytes.size() < magic.size() + 4 + sum_size || bytes.substr(0, magic.size()) != magic)
    return false;
  std::string_view sum_bytes = bytes.substr(bytes.size() - sum_size);
  std::uint64_t sum = 0;
  take(sum_bytes, sum, sum_size);
  std::string_view in = bytes.substr(0, bytes.size() - sum_size);
  if (checksum(in) != sum) return false;
  in.remove_prefix(magic.size());
  std::uint64_t count = 0;
  take(in, count, 4);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t kind = 0, target = 0, offset = 0, length = 0;
    // The bounds on kind and target come before the casts, so no value outside the enums gets into
    // a step. The length is compared with what is left before any bytes are copied.
    if (!take(in, kind, 1) || !take(in, target, 1) || !take(in, offset, 8) ||
        !take(in, length, 4) || kind > 1 || target > 1 || in.size() < length)
      return false;
    JournalStep step;
    step.kind = static_cast<JournalStep::Kind>(kind);
    step.target = static_cast<JournalTarget>(target);
    step.offset = offset;
    step.bytes = std::string(in.substr(0, length));
    in.remove_prefix(length);
    steps.push_back(std::move(step));
  }
  // Bytes left over after the last counted step mean that count and contents disagree, so the
  // journal is refused. On false, `steps` may hold some decoded steps and must not be used.
  return in.empty();
}

void apply_steps(const JournalPaths& paths, const std::vector<JournalStep>& steps,
                 const ChangeCheckpoint& checkpoint) {
  bool wrote_table = false, wrote_memo = false;
  // Steps run in list order. A replace sets neither flag, so the contents of a side file must
  // already be on disk when the change is committed.
  for (const auto& step : steps) {
    if (step.kind == JournalStep::Kind::replace) {
      replace_with_side_file(paths, step.target);
    } else {
      const bool memo = step.target == JournalTarget::memo;
      write_at(memo ? paths.memo : paths.table, paths.shown, step.offset, step.bytes);
      (memo ? wrote_memo : wrote_table) = true;
    }
    if (checkpoint) checkpoint("step carried out");
  }
  if (wrote_memo) {
    if (const int e = sync_path(paths.memo, false); e != 0) write_failed(paths.shown, e);
  }
  if (wrote_table) {
    if (const int e = sync_path(paths.table, false); e != 0) write_failed(paths.shown, e);
  }
  (void)sync_path(directory_of(paths.table), true);
}

void commit_change(const JournalPaths& paths, const std::vector<JournalStep>& steps,
                   const ChangeCheckpoint& checkpoint) {
  write_journal_file(paths, encode_journal(steps), checkpoint);
  apply_steps(paths, steps, checkpoint);
  if (checkpoint) checkpoint("files synced");
  // Only now may the journal go: removed before the syncs, a crash could lose written bytes with
  // nothing left to redo them. A journal already gone is no error.
  if (::unlink(paths.journal.c_str()) != 0 && errno != ENOENT) write_failed(paths.shown, errno);
  (void)sync_path(directory_of(paths.journal), true);
}

bool change_interrupted(const TableFiles& files) {
  const auto paths = journal_paths(files);
  // Side files and the temporary journal count as well, so this is also true for a change that
  // stopped before its journal was in place.
  return exists(paths.journal) || exists(paths.journal + ".new") || exists(paths.packed_table) ||
         exists(paths.packed_memo);
}

bool finish_interrupted_change(const TableFiles& files) {
  if (!change_interrupted(files)) return false;
  const auto paths = journal_paths(files);
  std::vector<JournalStep> steps;
  bool whole = false;
  if (exists(paths.journal)) {
    // A journal is small unless it lists many steps; a pack's names no bytes at all.
    const std::string bytes = read_whole_file(paths.journal, paths.shown, "USE", 1u << 30);
    whole = decode_journal(bytes, steps);
  }
  // If this throws, the removals below are skipped, so the journal and side files stay for another
  // attempt.
  if (whole) apply_steps(paths, steps);
  // What is left is the remains of a change that never began: its files go.
  for (const auto* path : {&paths.journal, &paths.packed_table, &paths.packed_memo}) {
    if (::unlink(path->c_str()) != 0 && errno != ENOENT) write_failed(paths.shown, errno);
  }
  const std::string temp = paths.journal + ".new";
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) write_failed(paths.shown, errno);
  (void)sync_path(directory_of(paths.table), true);
  return true;
}

}  // namespace tarnix::table
