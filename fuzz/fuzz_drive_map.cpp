// Feeds arbitrary text to the drive map parser (TARNIX_DRIVES), the name rule and the host-name
// spellings: none may crash, a numbered image path stays bounded, a plain name stays one
// argument, and a DOS name's host spelling reads back as the same DOS name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/command_line.h"
#include "host/dos_path.h"
#include "host/drive_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto map = tarnix::host::DriveMap::parse(text);
  for (const auto& mapping : map.drives()) {
    if (!mapping.numbered) continue;
    const auto path = tarnix::host::numbered_image_path(mapping.path, 123456);
    if (path.size() > mapping.path.size() + 1000) __builtin_trap();
  }
  if (tarnix::host::is_plain_dos_name(text) &&
      tarnix::host::split_arguments(std::string(text) + "\\*.*").size() != 1)
    __builtin_trap();
  if (tarnix::host::dos_name_of_host(tarnix::host::host_name_of_dos(text)) != text)
    __builtin_trap();
  (void)tarnix::host::is_plain_dos_file_name(text);
  (void)tarnix::host::fits_one_argument(text);
  return 0;
}
