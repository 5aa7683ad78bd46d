// A table's journal from arbitrary bytes: decoded whole or refused, never read past its end;
// what decodes encodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/table/table_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<tarnix::table::JournalStep> steps;
  if (tarnix::table::decode_journal(bytes, steps) && tarnix::table::encode_journal(steps) != bytes)
    std::abort();
  return 0;
}
