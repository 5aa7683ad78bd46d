#pragma once
// Line access to a text file for the viewer, read a block at a time so that files of any size
// open at once and use a fixed amount of memory. A line ends at a carriage return (with the
// line feed after it, if any) or at a lone line feed; a last line without an ending is a line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnix::services {

class ViewerFile {
 public:
  // Opens the file read-only; nullopt when it cannot be opened or is not a regular file.
  static std::optional<ViewerFile> open(const std::string& host_path);

  ViewerFile(ViewerFile&&) noexcept;
  ViewerFile& operator=(ViewerFile&&) noexcept;
  ViewerFile(const ViewerFile&) = delete;
  ViewerFile& operator=(const ViewerFile&) = delete;
  ~ViewerFile();

  std::int64_t size() const { return size_; }
  // True when a line starts at `offset` (that is, offset lies before the end of the file).
  bool has_line(std::int64_t offset) const { return offset < size_; }
  // Offset of the line after the one starting at `offset`; size() when that was the last.
  std::int64_t next_line(std::int64_t offset);
  // Offset of the line before the one starting at `offset`; 0 stays 0.
  std::int64_t previous_line(std::int64_t offset);
  // Offset of the last line of the file (0 for an empty file).
  std::int64_t last_line();
  // The first `width` bytes of the line starting at `offset`, without its ending.
  std::string line_text(std::int64_t offset, int width);

 private:
  static constexpr std::int64_t kBlock = 4096;

  ViewerFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  int byte_at(std::int64_t offset);  // -1 outside the file
  bool is_ending(std::int64_t offset) {
    int b = byte_at(offset);
    return b == '\r' || b == '\n';
  }
  std::int64_t ending_start_before(std::int64_t offset);

  int fd_ = -1;
  std::int64_t size_ = 0;
  std::int64_t block_start_ = -1;
  std::vector<unsigned char> block_;
};

}  // namespace tarnix::services
