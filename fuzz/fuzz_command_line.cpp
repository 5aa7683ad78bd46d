// Feeds arbitrary text to the command-line parser, the argument splitter, the DOS path parser
// and the archive member-name check: none may crash or read outside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/command_line.h"
#include "host/dos_path.h"
#include "host/unzip_safety.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto line = tarnix::host::parse_command_line(text);
  (void)tarnix::host::split_arguments(line.tail);
  if (line.output) (void)tarnix::host::is_null_device(*line.output);
  if (const auto path = tarnix::host::parse_dos_path(line.word))
    (void)tarnix::host::normalise({"A", "B"}, *path);
  (void)tarnix::host::wildcard_match(line.word, line.tail);
  const auto names = tarnix::host::listing_lines(text);
  (void)tarnix::host::check_archive(names, names);
  return 0;
}
