// ZIP archives from arbitrary bytes: the central directory, every member unpacked in process
// within a limit, and the fields the listing gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collection/archive_fields.h"
#include "collection/member_text.h"
#include "collection/zip_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto listing = tarnix::collection::read_zip_listing(bytes, 256);
  for (const auto& member : listing.members)
    (void)tarnix::collection::unpack_member(bytes, member, 4096);
  (void)tarnix::collection::archive_fields(listing.members, "FUZZ");
  return 0;
}
