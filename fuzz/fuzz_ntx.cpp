// Index files from arbitrary bytes: the header is checked, then seeks and entries are read
// (each page checked on first use), then the full check of every entry.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime_error.h"
#include "platform/table/index_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const tarnix::table::IndexFile index(bytes);
    for (std::string_view sought : {"", "A", "ZZZZZZZZZZZZ", "\x80\x00"}) {
      const std::uint32_t at = index.lower_bound(sought);
      if (at < index.size()) (void)index.recno(at), (void)index.key(at);
    }
    for (std::uint32_t i = 0; i < index.size() && i < 64; ++i) (void)index.recno(i);
    (void)index.entries_sound(index.size());
  } catch (const tarnix::RuntimeError&) {
  }
  return 0;
}
