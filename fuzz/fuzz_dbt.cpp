// Memo files from arbitrary bytes: the first ten bytes are the block pointer of a record,
// the rest is the memo file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime_error.h"
#include "platform/table/dbf_table.h"

namespace {

// A one-record table with one memo field (version 0x83).
std::string table_with_pointer(std::string_view pointer) {
  std::string t(32 + 32 + 1, '\0');
  t[0] = '\x83';
  t[4] = 1;
  t[8] = static_cast<char>(t.size());
  t[10] = 11;
  t.replace(32, 4, "DESC");
  t[32 + 11] = 'M';
  t[32 + 16] = 10;
  t[64] = '\x0D';
  std::string record = " " + std::string(pointer);
  record.resize(11, ' ');
  return t + record + "\x1A";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view pointer = bytes.substr(0, std::min<std::size_t>(size, 10));
  const std::string_view memo = bytes.substr(pointer.size());
  const std::string dbf = table_with_pointer(pointer);
  try {
    const tarnix::table::DbfTable table(dbf, memo);
    (void)table.memo_text(table.raw(1, table.fields()[0]));
  } catch (const tarnix::RuntimeError&) {
  }
  return 0;
}
