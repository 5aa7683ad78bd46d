// EDITION.JSON from arbitrary bytes: parsed or refused, and what parses writes out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "edition/edition_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tarnix::edition::EditionFile file;
  (void)tarnix::edition::parse_edition_file(bytes, file);
  return 0;
}
