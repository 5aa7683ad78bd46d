#include "platform/table/index_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/table/atomic_file.h"
#include "platform/table/big_array.h"
#include "platform/table/index_checksum.h"
#include "platform/table/index_file.h"
#include "platform/table/index_keys.h"
#include "platform/table/parallel.h"

namespace tarnix::table {

namespace {

constexpr std::uint32_t records_per_thread = 16384;
constexpr std::size_t widest_inline_key = 32;  // wider keys keep their bytes in a side buffer

struct KeyLayout {
  char type;
  std::uint16_t width;
  std::size_t entry_size() const { return width + 4u; }
};

// One entry while sorting: the key (or its first bytes) as big-endian words, so that most
// comparisons are a few integer compares on data that is already at hand.
template <std::size_t Words>
struct Item {
  std::array<std::uint64_t, Words> key;
  std::uint32_t recno;
};

unsigned thread_count(std::uint32_t records) {
  return std::clamp(records / records_per_thread, 1u, worker_limit());
}

std::uint64_t big_endian_word(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, 8);
  return std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
}

// The key's first Words * 8 bytes as big-endian words, zeros past its width.
template <std::size_t Words>
void pack(const char* key, std::size_t width, Item<Words>& item) {
  if (width >= Words * 8) {
    for (std::size_t w = 0; w < Words; ++w) item.key[w] = big_endian_word(key + w * 8);
    return;
  }
  std::array<char, Words * 8> padded{};
  std::memcpy(padded.data(), key, width);
  for (std::size_t w = 0; w < Words; ++w) item.key[w] = big_endian_word(padded.data() + w * 8);
}

template <std::size_t Words>
void unpack(const Item<Words>& item, std::size_t width, char* key) {
  std::array<char, Words * 8> bytes;
  for (std::size_t w = 0; w < Words; ++w) {
    const std::uint64_t word =
        std::endian::native == std::endian::little ? __builtin_bswap64(item.key[w]) : item.key[w];
    std::memcpy(bytes.data() + w * 8, &word, 8);
  }
  std::memcpy(key, bytes.data(), width);
}

// Key order, then record order. Keys wider than the item's words finish the comparison in
// the side buffer.
template <std::size_t Words>
class ItemOrder {
 public:
  ItemOrder(const ArenaView<char>& side, const KeyLayout& layout)
      : side_(side.data()), layout_(layout) {}
  bool operator()(const Item<Words>& a, const Item<Words>& b) const {
    for (std::size_t w = 0; w < Words; ++w)
      if (a.key[w] != b.key[w]) return a.key[w] < b.key[w];
    if (layout_.width > Words * 8) {
      const int c = std::memcmp(key(a) + Words * 8, key(b) + Words * 8, layout_.width - Words * 8);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  }
  const char* key(const Item<Words>& item) const {
    return side_ + std::size_t{item.recno - 1} * layout_.width;
  }

 private:
  const char* side_;
  KeyLayout layout_;
};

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

// Items are handled in chunks of this many, handed out to the threads one after another.
constexpr std::size_t chunk_items = 16384;

std::size_t chunk_count(std::size_t items) {
  return (items + chunk_items - 1) / chunk_items;
}

std::pair<std::size_t, std::size_t> chunk_range(std::size_t chunk, std::size_t items) {
  return {chunk * chunk_items, std::min(items, (chunk + 1) * chunk_items)};
}

// Evaluates the key of every record on several threads, each with its own compiled copy.
template <std::size_t Words>
void extract_keys(const IndexBuild& build, const KeyLayout& layout, ArenaView<char>& side,
                  ArenaView<Item<Words>>& items) {
  const unsigned threads = thread_count(static_cast<std::uint32_t>(items.size()));
  // Each thread moves its own cursor on every record: one cache line each, not shared.
  struct alignas(64) OwnCursor {
    detail::Cursor cursor;
  };
  std::vector<OwnCursor> cursors(threads);
  std::vector<std::unique_ptr<detail::CompiledExpression>> keys;
  for (OwnCursor& own : cursors) {
    own.cursor.table = build.table;
    own.cursor.eof = false;
    keys.push_back(build.compile(own.cursor));
  }
  for_each_chunk(threads, chunk_count(items.size()), [&](unsigned thread, std::size_t chunk) {
    detail::Cursor& cursor = cursors[thread].cursor;
    detail::CompiledExpression& key = *keys[thread];
    std::array<char, 256> local{};
    for (auto [i, to] = chunk_range(chunk, items.size()); i < to; ++i) {
      cursor.recno = static_cast<std::uint32_t>(i + 1);
      char* bytes = side.empty() ? local.data() : side.data() + i * layout.width;
      std::string_view stored;
      if (key.root->stored_key(stored) && stored.size() == layout.width) {
        std::memcpy(bytes, stored.data(), layout.width);
      } else {
        key.root->eval(key.result);
        encode_key(key.result, layout.type, layout.width, bytes);
      }
      pack(bytes, layout.width, items[i]);
      items[i].recno = cursor.recno;
    }
  });
}

// Splitters from a sorted sample: bucket b holds the items below splitter b.
template <std::size_t Words>
std::vector<Item<Words>> choose_splitters(const ArenaView<Item<Words>>& items,
                                          const ItemOrder<Words>& order, std::size_t buckets) {
  std::vector<Item<Words>> sample;
  const std::size_t samples = buckets * 32;
  for (std::size_t i = 0; i < samples; ++i) sample.push_back(items[i * items.size() / samples]);
  std::sort(sample.begin(), sample.end(), order);
  std::vector<Item<Words>> splitters;
  for (std::size_t b = 1; b < buckets; ++b)
    splitters.push_back(sample[b * sample.size() / buckets]);
  return splitters;
}

// The splitters as a complete binary tree in an array (children of node i at 2i and 2i+1),
// so finding an item's bucket is a fixed number of steps whose outcome feeds the next index
// instead of a branch to guess.
template <std::size_t Words>
class SplitterTree {
 public:
  // `sorted` holds 2^k - 1 splitters.
  SplitterTree(const std::vector<Item<Words>>& sorted, const ItemOrder<Words>& order)
      : nodes_(sorted.size() + 1), order_(order) {
    std::size_t next = 0;
    fill(sorted, 1, next);
  }
  // How many splitters are not above `item`.
  std::size_t bucket_of(const Item<Words>& item) const {
    std::size_t node = 1;
    while (node < nodes_.size()) node = 2 * node + !order_(item, nodes_[node]);
    return node - nodes_.size();
  }

 private:
  void fill(const std::vector<Item<Words>>& sorted, std::size_t node, std::size_t& next) {
    if (node >= nodes_.size()) return;
    fill(sorted, 2 * node, next);
    nodes_[node] = sorted[next++];
    fill(sorted, 2 * node + 1, next);
  }

  std::vector<Item<Words>> nodes_;
  const ItemOrder<Words>& order_;
};

// Turns counts[chunk][bucket] into the place where that chunk's items of that bucket go;
// returns where each bucket starts (and the end).
std::vector<std::size_t> bucket_offsets(std::vector<std::vector<std::size_t>>& counts,
                                        std::size_t buckets) {
  std::vector<std::size_t> bucket_start(buckets + 1, 0);
  std::size_t at = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    bucket_start[b] = at;
    for (auto& chunk : counts) at += std::exchange(chunk[b], at);
  }
  bucket_start[buckets] = at;
  return bucket_start;
}

// Most significant byte first: each pass places a run of items by one key byte, counting
// first so that equal bytes keep the order they came in. Items that come in record order
// thus leave in key order, equal keys in record order, with no record numbers compared.
template <std::size_t Words>
class ByteRadixSort {
 public:
  ByteRadixSort(const ItemOrder<Words>& order, const KeyLayout& layout)
      : order_(order), width_(layout.width) {}

  // Sorts items[0..n), whose keys agree before `byte`; `room` holds n items of scratch.
  void sort(Item<Words>* items, Item<Words>* room, std::size_t n, std::size_t byte = 0) const {
    if (n <= small_run) return insertion_sort(items, n);
    byte = first_differing_byte(items, n, byte);
    if (byte == width_) return;             // one key: record order already
    std::array<std::uint32_t, 256> next{};  // where each byte value's items go next
    for (std::size_t i = 0; i < n; ++i) ++next[digit(items[i], byte)];
    std::uint32_t at = 0;
    for (std::uint32_t& slot : next) at += std::exchange(slot, at);
    for (std::size_t i = 0; i < n; ++i) room[next[digit(items[i], byte)]++] = items[i];
    std::memcpy(items, room, n * sizeof(Item<Words>));
    // next[v] is now where the items of byte value v end.
    for (std::size_t v = 0, begin = 0; v < next.size(); begin = next[v++])
      if (next[v] - begin > 1) sort(items + begin, room + begin, next[v] - begin, byte + 1);
  }

 private:
  static constexpr std::size_t small_run = 24;

  unsigned digit(const Item<Words>& item, std::size_t byte) const {
    if (byte < Words * 8)
      return static_cast<unsigned>(item.key[byte / 8] >> (56 - 8 * (byte % 8))) & 0xFFu;
    return static_cast<unsigned char>(order_.key(item)[byte]);
  }

  // The first byte from `byte` on where the keys are not all the same (width_ when none),
  // a whole word at a time where it can.
  std::size_t first_differing_byte(const Item<Words>* items, std::size_t n,
                                   std::size_t byte) const {
    for (; byte < width_; ++byte) {
      if (byte % 8 == 0 && byte < Words * 8) {
        const std::uint64_t word = items[0].key[byte / 8];
        std::size_t i = 1;
        while (i < n && items[i].key[byte / 8] == word) ++i;
        if (i == n) {
          byte += 7;
          continue;
        }
      }
      const unsigned first = digit(items[0], byte);
      std::size_t i = 1;
      while (i < n && digit(items[i], byte) == first) ++i;
      if (i < n) return byte;
    }
    return width_;
  }

  void insertion_sort(Item<Words>* items, std::size_t n) const {
    for (std::size_t i = 1; i < n; ++i) {
      const Item<Words> item = items[i];
      std::size_t j = i;
      for (; j > 0 && order_(item, items[j - 1]); --j) items[j] = items[j - 1];
      items[j] = item;
    }
  }

  const ItemOrder<Words>& order_;
  std::size_t width_;
};

// Sample sort: splitters cut the items into a few buckets per thread; the chunks are
// counted, then placed into the buckets, and finally each bucket is sorted by its bytes.
// `items` must come in record order.
template <std::size_t Words>
void sort_items(ArenaView<Item<Words>>& items, const ItemOrder<Words>& order,
                const KeyLayout& layout, IndexScratch& scratch) {
  const unsigned threads = thread_count(static_cast<std::uint32_t>(items.size()));
  const ByteRadixSort<Words> radix(order, layout);
  if (threads == 1) {
    auto room = scratch.placed.take<Item<Words>>(items.size());
    return radix.sort(items.data(), room.data(), items.size());
  }
  const std::size_t buckets = std::bit_ceil(std::size_t{threads} * 4);
  const std::size_t chunks = chunk_count(items.size());
  static_assert(std::numeric_limits<std::uint8_t>::max() >= 16 * 4);
  const SplitterTree<Words> tree(choose_splitters(items, order, buckets), order);
  std::vector<std::vector<std::size_t>> place(chunks, std::vector<std::size_t>(buckets, 0));
  auto bucket = scratch.buckets.take<std::uint8_t>(items.size());  // each item's, found once
  for_each_chunk(threads, chunks, [&](unsigned, std::size_t c) {
    for (auto [i, to] = chunk_range(c, items.size()); i < to; ++i) {
      bucket[i] = static_cast<std::uint8_t>(tree.bucket_of(items[i]));
      ++place[c][bucket[i]];
    }
  });
  const std::vector<std::size_t> bucket_start = bucket_offsets(place, buckets);
  auto placed = scratch.placed.take<Item<Words>>(items.size());
  for_each_chunk(threads, chunks, [&](unsigned, std::size_t c) {
    for (auto [i, to] = chunk_range(c, items.size()); i < to; ++i)
      placed[place[c][bucket[i]]++] = items[i];
  });
  // Placing keeps record order within a bucket; the items' old places are the room the
  // byte sort needs.
  for_each_chunk(threads, buckets, [&](unsigned, std::size_t b) {
    Item<Words>* from = placed.data() + bucket_start[b];
    Item<Words>* to = placed.data() + bucket_start[b + 1];
    if (!std::is_sorted(from, to, order))
      radix.sort(from, items.data() + bucket_start[b], bucket_start[b + 1] - bucket_start[b]);
  });
  items = placed;
}

// The entries in sorted order laid out at `out_entries`, and after them the checksum of each
// page (little-endian) at `out_sums`: several threads each take a run of pages, and sum a page
// while its bytes are still at hand.
template <std::size_t Words>
void lay_out_pages(const ArenaView<Item<Words>>& items, const ItemOrder<Words>& order,
                   const KeyLayout& layout, const IndexHeader& header, char* out_entries,
                   char* out_sums) {
  const std::size_t per_page = header.entries_per_page, size = layout.entry_size();
  const std::size_t pages_per_run = std::max<std::size_t>(1, chunk_items / per_page);
  const std::size_t runs = (header.page_count() + pages_per_run - 1) / pages_per_run;
  const unsigned threads = thread_count(static_cast<std::uint32_t>(items.size()));
  for_each_chunk(threads, runs, [&](unsigned, std::size_t run) {
    const std::size_t end = std::min<std::size_t>(header.page_count(), (run + 1) * pages_per_run);
    for (std::size_t page = run * pages_per_run; page < end; ++page) {
      const std::size_t first = page * per_page, last = std::min(items.size(), first + per_page);
      char* const start = out_entries + first * size;
      char* out = start;
      for (std::size_t i = first; i < last; ++i, out += size) {
        if (layout.width > Words * 8)
          std::memcpy(out, order.key(items[i]), layout.width);
        else
          unpack(items[i], layout.width, out);
        for (int b = 0; b < 4; ++b)
          out[layout.width + b] = static_cast<char>(items[i].recno >> (8 * b));
      }
      const std::uint64_t sum = checksum({start, static_cast<std::size_t>(out - start)});
      for (int b = 0; b < 8; ++b)
        out_sums[page * 8 + static_cast<std::size_t>(b)] = static_cast<char>(sum >> (8 * b));
    }
  });
}

template <std::size_t Words>
std::unique_ptr<AtomicFile> build_with(const IndexBuild& build, const KeyLayout& layout,
                                       IndexScratch& scratch) {
  const std::uint32_t count = build.table->record_count();
  auto side =
      scratch.side.take<char>(layout.width > Words * 8 ? std::size_t{count} * layout.width : 0);
  auto items = scratch.items.take<Item<Words>>(count);
  extract_keys(build, layout, side, items);
  if (build.progress) build.progress(count / 2, count);
  const ItemOrder<Words> order(side, layout);
  sort_items(items, order, layout, scratch);

  IndexHeader header;
  header.key_type = layout.type;
  header.key_width = layout.width;
  header.entry_count = count;
  header.table_records = count;
  header.table_size = build.table->file_size();
  header.table_mtime_ns = build.table->mtime_ns();
  header.key_text = build.key_text;
  header.entries_per_page = entries_per_page_for(header.entry_size());
  const std::size_t header_size = encode_index_header(header).size();  // sets entries_offset
  const std::size_t entries_size = std::size_t{count} * header.entry_size();

  // Laid out in memory that is already the process's (filling a fresh mapping of the file
  // instead costs a page fault per page), then written in one go: entries, their page sums,
  // and first the header that sums those.
  auto file = std::make_unique<AtomicFile>(build.host_path, build.shown_path, "INDEX ON");
  file->reserve(header.file_size());
  scratch.writer.finish();  // the file before this one has left the buffer
  auto bytes = scratch.file.take<char>(header.file_size());
  char* out = bytes.data();
  char* sums = out + header_size + entries_size;
  lay_out_pages(items, order, layout, header, out + header_size, sums);
  header.entries_checksum = checksum({sums, 8ull * header.page_count()});
  const std::string head = encode_index_header(header);
  std::memcpy(out, head.data(), head.size());
  scratch.writer.start(*file, {out, bytes.size()});
  if (build.progress) build.progress(count, count);
  return file;
}

}  // namespace

void IndexScratch::reserve(std::uint32_t records, std::size_t key_width) {
  const std::size_t item = key_width > widest_inline_key ? sizeof(Item<2>) : sizeof(Item<4>);
  items.reserve(records * item);
  placed.reserve(records * item);
  buckets.reserve(records);
  file.reserve(std::size_t{records} * (key_width + 5) + index_header_limit);  // sums included
}

IndexWriter::~IndexWriter() {
  if (thread_.joinable()) thread_.join();
}

void IndexWriter::start(AtomicFile& file, std::string_view bytes) {
  finish();
  auto write = [this, &file, bytes] {
    try {
      file.write(bytes);
      file.flush();
    } catch (...) {
      error_ = std::current_exception();
    }
  };
  try {
    thread_ = std::thread(write);
  } catch (const std::system_error&) {
    write();
  }
}

void IndexWriter::finish() {
  if (thread_.joinable()) thread_.join();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

namespace {

std::unique_ptr<AtomicFile> build_on(const IndexBuild& build, IndexScratch& scratch) {
  const KeyLayout layout = first_key(build);
  if (layout.width <= 8) return build_with<1>(build, layout, scratch);
  if (layout.width <= 16) return build_with<2>(build, layout, scratch);
  if (layout.width <= 24) return build_with<3>(build, layout, scratch);
  if (layout.width <= widest_inline_key) return build_with<4>(build, layout, scratch);
  return build_with<2>(build, layout, scratch);
}

}  // namespace

std::unique_ptr<AtomicFile> build_index_file(const IndexBuild& build) {
  if (build.scratch) return build_on(build, *build.scratch);
  IndexScratch own;
  auto file = build_on(build, own);
  own.writer.finish();
  return file;
}

void build_index(const IndexBuild& build) {
  build_index_file(build)->commit();
}

}  // namespace tarnix::table
