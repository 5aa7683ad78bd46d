// Memory files from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime_error.h"
#include "platform/table/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    // Whatever decodes is encoded again, so the writer meets each value the bytes can yield. Only
    // RuntimeError is an accepted refusal, from either step.
    const auto variables = tarnix::table::decode_memory_file(bytes, "FUZZ.MEM");
    (void)tarnix::table::encode_memory_file(variables);
  } catch (const tarnix::RuntimeError&) {
  }
  return 0;
}
