#pragma once
// Writing the commands' results: aligned text tables and JSON lines, UTF-8, buffered.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>


namespace tarnix::cli {

// Output to a stream with a large buffer; `path` "" or "-" is standard output. A file is
// written under a temporary name beside it and renamed into place by finish(), so a failed
// run never leaves half a file, nor destroys the file it was to replace.
class Output {
 public:
  explicit Output(const std::string& path = {});
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  void write(std::string_view text);
  void line(std::string_view text) {
    write(text);
    write("\n");
  }
  // For writers that append in place: the pending text, then flush_if_full() after appending.
  std::string& buffer() { return buffer_; }
  void flush_if_full();
  // Flushes and closes; throws CommandFailed when the output could not be written.
  void finish();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;       // the file to make; "" for standard output
  std::string temporary_;  // where it is written until finish()
  std::string buffer_;
};

}  // namespace tarnix::cli
