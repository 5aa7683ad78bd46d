// The text viewer's line reader on any bytes: walking the lines forward and backward must
// agree, every line must lie inside the file, and the viewer's moves must stay in bounds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/viewer_file.h"
#include "services/viewer_view.h"

namespace {

// Puts the input in an anonymous memory file and returns a path that opens it. The path works only
// while fd stays open, so the caller closes fd last.
std::string memory_file(const std::uint8_t* data, std::size_t size, int& fd) {
  fd = ::memfd_create("viewer", 0);
  if (fd < 0) std::abort();
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

void check_lines(tarnix::services::ViewerFile& file) {
  std::vector<std::int64_t> starts;
  for (std::int64_t at = 0; file.has_line(at); at = file.next_line(at)) {
    // Starts must rise strictly. This also ends a walk that would loop, as a repeated position
    // aborts at once.
    if (!starts.empty() && at <= starts.back()) std::abort();
    starts.push_back(at);
  }
  if (starts.empty()) return;
  if (file.last_line() != starts.back()) std::abort();
  // The empty case has returned above, so size() - 1 cannot wrap. Each start but the first must
  // lead back to the one before it.
  for (std::size_t i = starts.size() - 1; i > 0; --i) {
    if (file.previous_line(starts[i]) != starts[i - 1]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = -1;
  const std::string path = memory_file(data, size, fd);
  auto file = tarnix::services::ViewerFile::open(path);
  if (!file) std::abort();
  check_lines(*file);
  tarnix::services::ViewerView view(*file, {.height = 5, .width = 20, .step = 3, .line_width = 30});
  const int keys[] = {24, 3, 132, 172, 4, 19, 1, 6, 210, 211, 5, 18};
  for (std::size_t i = 0; i < size && i < 64; ++i) {
    view.act(keys[data[i] % (sizeof keys / sizeof keys[0])]);
    // The remainder by 5 matches the view's height, so the row is always one of 0 to 4.
    const int row = static_cast<int>(data[i] % 5);
    if (view.window_rows().at(static_cast<std::size_t>(row)) != view.row_text(row)) std::abort();
    if (view.row_text(row).size() != 20) std::abort();
    // With lines of 30 columns and a window of 20, the last useful offset is 30 - 20 + 1 = 11,
    // counted from 1.
    if (view.horizontal_offset() < 1 || view.horizontal_offset() > 11) std::abort();
  }
  ::close(fd);
  return 0;
}
