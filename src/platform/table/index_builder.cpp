#include "platform/table/index_builder.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/table/atomic_file.h"
#include "platform/table/index_file.h"
#include "platform/table/index_keys.h"
#include "platform/table/parallel.h"

namespace tarnix::table {

namespace {

constexpr std::uint32_t records_per_thread = 50000;

// One entry while sorting: the first key bytes decide most comparisons without touching
// the key buffer.
struct SortItem {
  std::uint64_t prefix;
  std::uint32_t recno;
};

struct KeyLayout {
  char type;
  std::uint16_t width;
  std::size_t entry_size() const { return width + 4u; }
};

unsigned thread_count(std::uint32_t records) {
  return std::clamp(records / records_per_thread, 1u, worker_limit());
}

KeyLayout first_key(const IndexBuild& build) {
  detail::Cursor cursor;
  cursor.table = build.table;
  cursor.recno = 1;
  cursor.eof = build.table->record_count() == 0;
  auto key = build.compile(cursor);
  key->root->eval(key->result);
  const std::uint16_t width = key_width_for(key->result);
  if (width == 0) throw RuntimeError(ErrorKind::Database, "zero length index key", "INDEX ON");
  return {key->result.type, width};
}

void extract_keys(const IndexBuild& build, const KeyLayout& layout, std::vector<char>& entries,
                  std::vector<SortItem>& items) {
  const std::uint32_t count = build.table->record_count();
  const unsigned parts = thread_count(count);
  run_parallel(parts, [&](unsigned part) {
    detail::Cursor cursor;
    cursor.table = build.table;
    cursor.eof = false;
    auto key = build.compile(cursor);
    const std::uint32_t first = static_cast<std::uint32_t>(std::uint64_t{count} * part / parts);
    const std::uint32_t last =
        static_cast<std::uint32_t>(std::uint64_t{count} * (part + 1) / parts);
    for (std::uint32_t i = first; i < last; ++i) {
      cursor.recno = i + 1;
      key->root->eval(key->result);
      char* entry = entries.data() + std::size_t{i} * layout.entry_size();
      encode_key(key->result, layout.type, layout.width, entry);
      std::uint64_t prefix = 0;
      for (std::size_t b = 0; b < 8; ++b)
        prefix = prefix << 8 | (b < layout.width ? static_cast<unsigned char>(entry[b]) : 0u);
      items[i] = {prefix, i + 1};
    }
  });
}

class EntryOrder {
 public:
  EntryOrder(const std::vector<char>& entries, const KeyLayout& layout)
      : entries_(entries.data()), layout_(layout) {}
  bool operator()(const SortItem& a, const SortItem& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (layout_.width > 8) {
      const int c = std::memcmp(key(a) + 8, key(b) + 8, layout_.width - 8u);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  }

 private:
  const char* key(const SortItem& item) const {
    return entries_ + std::size_t{item.recno - 1} * layout_.entry_size();
  }
  const char* entries_;
  KeyLayout layout_;
};

// Sorts runs on their own threads, then merges pairs of runs until one is left.
void sort_items(std::vector<SortItem>& items, const EntryOrder& order) {
  const unsigned parts = thread_count(static_cast<std::uint32_t>(items.size()));
  std::vector<std::size_t> bounds;
  for (unsigned p = 0; p <= parts; ++p) bounds.push_back(items.size() * p / parts);
  run_parallel(parts, [&](unsigned p) {
    std::sort(items.begin() + static_cast<long>(bounds[p]),
              items.begin() + static_cast<long>(bounds[p + 1]), order);
  });
  std::vector<SortItem> spare(items.size());
  while (bounds.size() > 2) {
    std::vector<std::size_t> merged;
    const unsigned pairs = static_cast<unsigned>((bounds.size() - 1 + 1) / 2);
    run_parallel(pairs, [&](unsigned p) {
      const std::size_t lo = bounds[2 * p],
                        mid = bounds[std::min<std::size_t>(2 * p + 1, bounds.size() - 1)];
      const std::size_t hi = bounds[std::min<std::size_t>(2 * p + 2, bounds.size() - 1)];
      std::merge(items.begin() + static_cast<long>(lo), items.begin() + static_cast<long>(mid),
                 items.begin() + static_cast<long>(mid), items.begin() + static_cast<long>(hi),
                 spare.begin() + static_cast<long>(lo), order);
    });
    for (std::size_t i = 0; i < bounds.size(); i += 2) merged.push_back(bounds[i]);
    if (merged.back() != bounds.back()) merged.push_back(bounds.back());
    items.swap(spare);
    bounds = std::move(merged);
  }
}

}  // namespace

void build_index(const IndexBuild& build) {
  const std::uint32_t count = build.table->record_count();
  const KeyLayout layout = first_key(build);
  std::vector<char> entries(std::size_t{count} * layout.entry_size());
  std::vector<SortItem> items(count);
  extract_keys(build, layout, entries, items);
  if (build.progress) build.progress(count / 2, count);
  sort_items(items, EntryOrder(entries, layout));

  IndexHeader header;
  header.key_type = layout.type;
  header.key_width = layout.width;
  header.entry_count = count;
  header.table_records = count;
  header.table_size = build.table->file_size();
  header.table_mtime_ns = build.table->mtime_ns();
  header.key_text = build.key_text;
  AtomicFile file(build.host_path, build.shown_path, "INDEX ON");
  file.write(encode_index_header(header));
  for (const SortItem& item : items) {
    char* entry = entries.data() + std::size_t{item.recno - 1} * layout.entry_size();
    for (int b = 0; b < 4; ++b) entry[layout.width + b] = static_cast<char>(item.recno >> (8 * b));
    file.write({entry, layout.entry_size()});
  }
  file.commit();
  if (build.progress) build.progress(count, count);
}

}  // namespace tarnix::table
