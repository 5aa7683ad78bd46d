#pragma once
// The memory-file layout: per variable a 32-byte header and its value, then 0x1A.
// The file layout: docs/formats/mem.md.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/table/value.h"

namespace tarnix::table {

using NamedValue = std::pair<std::string, Value>;

std::string encode_memory_file(const std::vector<NamedValue>& variables);
// Raises "open error" (EINVAL for damaged content) naming `shown_path`.
std::vector<NamedValue> decode_memory_file(std::string_view bytes, const std::string& shown_path);
std::vector<NamedValue> read_memory_file(const std::string& host_path,
                                         const std::string& shown_path);

}  // namespace tarnix::table
