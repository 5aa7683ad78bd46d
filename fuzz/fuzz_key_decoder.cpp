// Terminal input is outside input: any byte string, fed in any split, must decode without
// fault, consume every byte, and give only keys the program can have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/screen/key_decoder.h"
#include "platform/screen/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where the input is split into two reads.
  const std::size_t split = data[0] % size;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  tarnix::screen::KeyDecoder decoder;
  decoder.feed(bytes.substr(0, std::min(split, bytes.size())));
  while (decoder.next(false)) {
  }
  decoder.feed(bytes.substr(std::min(split, bytes.size())));
  for (int guard = 0; decoder.has_pending_bytes(); ++guard) {
    const auto key = decoder.next(guard % 2 == 1);
    // Keys of the keyboard, or the terminal's events (resize, the mouse wheel and clicks).
    const bool event =
        key && key->code >= tarnix::screen::key::Resize && key->code <= tarnix::screen::key::Click;
    if (key && !event &&
        (key->code < -41 || key->code > 400 || key->viewer < 0 || key->viewer > 255)) {
      std::abort();
    }
    if (guard > 4 * static_cast<int>(size) + 8) std::abort();  // every step must consume
  }
  return 0;
}
