// EDITION.JSON from arbitrary bytes; what is read is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "startup/edition_identity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto identity = tarnix::startup::parse_edition_identity(bytes);
  if (!identity) return 0;
  const auto again =
      tarnix::startup::parse_edition_identity(tarnix::startup::edition_identity_json(*identity));
  if (!again || again->title != identity->title || again->sources != identity->sources)
    __builtin_trap();
  return 0;
}
