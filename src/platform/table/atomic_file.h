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

  void write(std::string_view bytes);
  void flush();
  // The whole file, `size` bytes, as memory to fill in place (several threads may fill it at
  // once); instead of write(), before anything is written. The space is reserved now, so a
  // full disk is an open error here, never a fault while filling.
  char* map_whole(std::size_t size);
  // Ends the mapping of map_whole (the bytes stay written): the process no longer counts
  // them while the file waits for its commit.
  void end_mapping();
  void commit();

 private:
  void write_all(std::string_view bytes);
  [[noreturn]] void fail(int error_number);

  std::string host_path_, shown_path_, operation_, temp_path_;
  std::string buffer_;
  int fd_ = -1;
  char* mapped_ = nullptr;
  std::size_t mapped_size_ = 0;
};

// Removes from `directory` the temporary files that AtomicFile writers left behind when they
// were killed (names ending ".tmp-" and six letters or digits). A writer holds a lock on its
// temporary file while it lives, so the files of a writer still at work are kept.
void remove_abandoned_temporaries(const std::string& directory);

// The whole file at once.
void write_file_atomically(const std::string& host_path, std::string_view bytes,
                           const std::string& shown_path, const std::string& operation);

}  // namespace tarnix::table
