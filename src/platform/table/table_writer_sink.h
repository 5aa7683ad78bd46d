#pragma once
// A growing byte buffer that either stays in memory or, once opened on a file, drains into the
// file whenever it grows large, so that very large outputs need only a bounded buffer.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace tarnix::table {

class ByteSink {
 public:
  // From now on the bytes go to `path` (created anew). Throws std::runtime_error.
  void open(const std::string& path);
  bool is_open() const { return file_ != nullptr; }

  void append(std::string_view bytes);
  void append(std::size_t count, char byte);
  std::string& tail() { return buffer_; }  // bytes not yet drained; append directly, then drain()
  void drain_if_large();

  std::uint64_t size() const { return drained_ + buffer_.size(); }
  // Overwrites bytes already written (in the buffer or in the file).
  void patch(std::uint64_t offset, std::string_view bytes);
  // The bytes kept in memory (memory mode only).
  const std::string& bytes() const { return buffer_; }

  // Drains everything and closes the file. Throws std::runtime_error on a write failure.
  void close();

 private:
  void drain();
  void patch_file(std::uint64_t offset, std::string_view bytes);
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  std::string buffer_;
  std::uint64_t drained_ = 0;
};

}  // namespace tarnix::table
