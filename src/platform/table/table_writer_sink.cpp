/*
 * Collects output in a string and, once a file is open, moves it there in large pieces. A byte's
 * position in the output is drained_ plus its index in buffer_, and patching relies on that sum.
 * If open is never called, everything stays in the buffer and close does nothing.
 */
#include "platform/table/table_writer_sink.h"

#include <algorithm>
#include <stdexcept>

namespace tarnix::table {

namespace {
constexpr std::size_t kDrainThreshold = 4u << 20;

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw std::runtime_error("cannot " + what + " " + path);
}
}  // namespace

void ByteSink::open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "w+b"));
  if (!file_) fail("create", path);
  path_ = path;
  drained_ = 0;
  // The 64 KiB above the threshold lets a small append cross it without reallocating.
  buffer_.reserve(kDrainThreshold + (1u << 16));
}

void ByteSink::append(std::string_view bytes) {
  buffer_.append(bytes);
  drain_if_large();
}

void ByteSink::append(std::size_t count, char byte) {
  buffer_.append(count, byte);
  drain_if_large();
}

void ByteSink::drain_if_large() {
  if (file_ && buffer_.size() >= kDrainThreshold) drain();
}

void ByteSink::drain() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
    fail("write", path_);
  drained_ += buffer_.size();
  buffer_.clear();
}

void ByteSink::patch(std::uint64_t offset, std::string_view bytes) {
  // A patch may straddle the border: with drained_ at 100, four bytes at offset 98 put two in the
  // file and two at buffer index 0.
  if (offset < drained_) {
    const auto in_file = std::min<std::uint64_t>(bytes.size(), drained_ - offset);
    patch_file(offset, bytes.substr(0, in_file));
    offset += in_file;
    bytes.remove_prefix(in_file);
  }
  if (!bytes.empty()) buffer_.replace(offset - drained_, bytes.size(), bytes);
}

void ByteSink::patch_file(std::uint64_t offset, std::string_view bytes) {
  std::FILE* file = file_.get();
  // The seek back to the end is needed because drain writes at the current file position.
  if (std::fflush(file) != 0 || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fseek(file, 0, SEEK_END) != 0)
    fail("write", path_);
}

void ByteSink::close() {
  if (!file_) return;
  drain();
  if (std::fflush(file_.get()) != 0) fail("write", path_);
  // release comes first so that the deleter cannot close the file a second time when fclose fails.
  if (std::fclose(file_.release()) != 0) fail("close", path_);
}

}  // namespace tarnix::table
