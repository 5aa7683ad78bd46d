// Table headers and records from arbitrary bytes: every field of every record is read, and
// every number read is finite (the exports and the screens format it).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/runtime_error.h"
#include "platform/table/dbf_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const tarnix::table::DbfTable table(bytes, {});
    const std::uint32_t last = std::min<std::uint32_t>(table.record_count(), 1000);
    for (std::uint32_t r = 1; r <= last; ++r) {
      for (const auto& field : table.fields()) {
        try {
          const auto value = table.value(r, field);
          if (value.type() == 'N' && !std::isfinite(value.as_number())) std::abort();
        } catch (const tarnix::RuntimeError&) {
        }
      }
    }
  } catch (const tarnix::RuntimeError&) {
  }
  return 0;
}
