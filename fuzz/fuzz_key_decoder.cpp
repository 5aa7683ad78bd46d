// Terminal input is outside input: any byte string, fed in any split, must decode without
// fault, consume every byte, and give only keys the program can have (`program_keys`).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/screen/key_decoder.h"
#include "platform/screen/keys.h"

namespace {

void check(const std::optional<tarnix::screen::KeyPress>& key) {
  if (key && !tarnix::screen::is_program_key(*key)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where the input is split into two reads.
  const std::size_t split = data[0] % size;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  tarnix::screen::KeyDecoder decoder;
  decoder.feed(bytes.substr(0, std::min(split, bytes.size())));
  for (auto key = decoder.next(false); key; key = decoder.next(false)) check(key);
  decoder.feed(bytes.substr(std::min(split, bytes.size())));
  for (int guard = 0; decoder.has_pending_bytes(); ++guard) {
    check(decoder.next(guard % 2 == 1));
    if (guard > 4 * static_cast<int>(size) + 8) std::abort();  // every step must consume
  }
  return 0;
}
