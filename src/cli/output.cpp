#include "cli/output.h"

#include <cerrno>
#include <cstring>

#include "cli/session.h"

namespace tarnix::cli {
namespace {

constexpr std::size_t flush_size = 1 << 16;

}  // namespace

Output::Output(const std::string& path)
    : file_(path.empty() || path == "-" ? stdout : std::fopen(path.c_str(), "wb")),
      owned_(!(path.empty() || path == "-")) {
  if (!file_) throw CommandFailed{"cannot write " + path + ": " + std::strerror(errno)};
  buffer_.reserve(flush_size * 2);
}

Output::~Output() {
  if (owned_ && file_) std::fclose(file_);
}

void Output::write(std::string_view text) {
  buffer_.append(text);
  flush_if_full();
}

void Output::flush_if_full() {
  if (buffer_.size() < flush_size) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
}

void Output::finish() {
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
  const bool failed = std::fflush(file_) != 0 || std::ferror(file_);
  if (owned_) {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed || !closed) throw CommandFailed{"the output could not be written"};
  } else if (failed) {
    throw CommandFailed{"the output could not be written"};
  }
}

}  // namespace tarnix::cli
