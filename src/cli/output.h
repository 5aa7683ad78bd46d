#pragma once
// Writing the commands' results: aligned text tables and JSON lines, UTF-8, buffered.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace tarnix::cli {

// A message in code page 437 as UTF-8 for standard error: its line ends kept, every other
// control byte (CR, tab, ESC among them) shown as its glyph, so a name inside it cannot move
// the cursor or overwrite a line.
std::string message_text(std::string_view cp437);
// The same for a message in the host's UTF-8 (it names host files, whose names can hold any
// byte): control bytes but the line end become their glyphs, the rest stays as it is.
std::string host_message_text(std::string_view utf8);

// Writes `text` to standard output at once; false, with the system's reason on standard error,
// when it could not be written (a full disk, a closed pipe).
bool write_standard_output(std::string_view text);

// Output with a large buffer to where the user points; `path` "" or "-" is standard output.
// - a regular file (or a new one) is written under a temporary name beside it and renamed into
//   place by finish(), keeping the mode and owner of the file it replaces, so a failed run
//   never leaves half a file, nor destroys the file it was to replace;
// - a symbolic link is followed: its target is written that way and the link stays;
// - a character device or FIFO is written into directly;
// - a file with further hard links is written in place, so every name keeps seeing it (a
//   failed run leaves it empty rather than cut short).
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
  enum class Kind { Standard, Replaced, Direct, InPlace };
  void open_target(const std::string& path);
  void flush();
  [[noreturn]] void fail(int error);

  Kind kind_ = Kind::Standard;
  int fd_ = 1;
  std::string shown_;      // the path as given, for messages
  std::string target_;     // the file written (a link's target)
  std::string temporary_;  // where a replaced file is written until finish()
  std::string buffer_;
};

}  // namespace tarnix::cli
