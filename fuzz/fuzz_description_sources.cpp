// Description files from arbitrary bytes: FILE_ID.DIZ text, FILES.BBS and DESCRIPT.ION
// listings, and the title and vendor read from what they give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collection/description_text.h"
#include "collection/field_guess.h"
#include "collection/folder_descriptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnix::collection;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = description_text(bytes);
  if (text.find('\x1A') != std::string::npos || text.size() > kDescriptionLimit) __builtin_trap();
  if (guess_name(text).value.size() > 30 || guess_vendor(text).value.size() > 30) __builtin_trap();
  for (const auto& listing : {parse_files_bbs(bytes), parse_descript_ion(bytes)})
    for (const auto& [name, description] : listing) (void)guess_name(description_text(description));
  return 0;
}
