#pragma once
// A whole file mapped read-only into memory (empty files map to an empty view).
//
// Another program may shorten or rewrite the file while it is mapped. Reading a page past the
// file's new end would raise SIGBUS; instead, that part of the mapping reads as zero bytes and
// the file counts as disturbed. A file written over in place (its size or modification time
// changed; looked at no more than five times a second) counts as disturbed too. check() then
// raises an open error (ESTALE) naming it, so the damage reaches the run-time error handlers
// instead of ending the program. A file replaced by renaming another over it is not disturbed:
// the mapping keeps the old one.
//
// Every MappedFile of the same file (the same device, inode, size and modification time) in a
// process shares one mapping, so its pages are read and held once however many readers open
// it; the mapping goes when the last of them does.
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace tarnix::table {

class MappedFile {
 public:
  MappedFile() = default;
  // Raises "open error" with `shown_path`, `operation` and errno when the file can't be opened.
  MappedFile(const std::string& host_path, const std::string& shown_path,
             const std::string& operation);
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;

  std::string_view bytes() const { return {data_, size_}; }
  // Modification time in nanoseconds, as it was when the file was opened.
  long long mtime_ns() const { return mtime_ns_; }
  // True once a read found the file shorter than when it was mapped, or a look found it written.
  bool disturbed() const;
  // Raises "open error" (ESTALE) with the file's shown path when it is disturbed.
  void check() const;
  // Tells the system that reads will jump about: it then reads only the pages touched, not the
  // megabytes around each that it reads for a file read straight through.
  void expect_scattered_reads() const;
  // Tells it that the file is now read from start to end: it reads ahead again.
  void expect_reads_in_order() const;

 private:
  struct Mapping;
  void release();

  std::shared_ptr<const Mapping> mapping_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  long long mtime_ns_ = 0;
  void look_for_rewrite() const;

  int region_ = -1;  // the mapping's place among those the bus-error handler mends
  int fd_ = -1;      // kept open to look at the file that is mapped, whatever its name is now
  mutable long long next_look_ns_ = 0;
  mutable bool rewritten_ = false;
  std::string shown_path_, operation_;
};

// Size and modification time (ns) of a file; false when it can't be examined.
bool file_stamp(const std::string& host_path, long long& size, long long& mtime_ns);

// A small file read whole; raises "open error" when missing or larger than `limit`.
std::string read_whole_file(const std::string& host_path, const std::string& shown_path,
                            const std::string& operation, std::size_t limit);

}  // namespace tarnix::table
