#pragma once
// A file written under a temporary name beside its final name and renamed into place on
// commit, so a failed write never leaves a damaged file behind.
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnix::table {

class AtomicFile {
 public:
  // Raises "open error" (with `shown_path` and errno) when the temporary file can't be made.
  AtomicFile(std::string host_path, std::string shown_path, std::string operation);
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Room for `size` bytes, taken on disk now: a full disk is an open error here. Writing then
  // needs no space found as the bytes go to disk, and the commit waits for none of that.
  void reserve(std::uint64_t size);
  void write(std::string_view bytes);
  void flush();
  void commit();
  // The file that commit() replaces stays open until this object ends, so the system frees its
  // cached pages then (on the thread that ends it) instead of inside the rename.
  void keep_replaced_until_destroyed() { keep_replaced_ = true; }

 private:
  void write_all(std::string_view bytes);
  [[noreturn]] void fail(int error_number);

  std::string host_path_, shown_path_, operation_, temp_path_;
  std::string buffer_;
  int fd_ = -1;
  bool keep_replaced_ = false;
  int replaced_fd_ = -1;
};

// Removes from `directory` the temporary files that AtomicFile writers left behind when they
// were killed (names ending ".tmp-" and six letters or digits). A writer holds a lock on its
// temporary file while it lives, so the files of a writer still at work are kept.
void remove_abandoned_temporaries(const std::string& directory);

// The whole file at once.
void write_file_atomically(const std::string& host_path, std::string_view bytes,
                           const std::string& shown_path, const std::string& operation);

}  // namespace tarnix::table
