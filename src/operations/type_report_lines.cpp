/*
 * Builds the report's group headings and product lines in chunks on several threads and writes
 * them in the order given. write_type_lines() works in rounds: TypeLines::make() fills one
 * ChunkText per chunk, then a single loop passes the bytes to the report file and calls on_group
 * at the recorded offsets. Each chunk looks back for the type before it, so its headings do not
 * depend on another chunk's result.
 */
#include "operations/type_report_lines.h"

#include <string>

#include "operations/description_wrapping.h"
#include "operations/report_file.h"
#include "operations/report_lines.h"
#include "platform/table/dates.h"
#include "platform/table/parallel.h"

namespace tarnix::operations {
namespace {

constexpr std::size_t kChunkRecords = 4096;
// The type before the first group: no product type is likely to equal it.
constexpr std::string_view kNoType = "ZZZZZZZ";

struct TypeColumns {
  explicit TypeColumns(const table::DbfTable& table)
      : catname(find(table, "CATNAME")),
        type(find(table, "TYPE")),
        reldate(find(table, "RELDATE")),
        disknum(find(table, "DISKNUM")),
        description(find(table, "DESCRIPTIO")) {}
  static const table::Field* find(const table::DbfTable& table, std::string_view name) {
    // A missing field becomes a null pointer. TypeLines dereferences these pointers without a
    // test, so complete() has to hold before any line is made.
    const int at = table.field_index(name);
    return at < 0 ? nullptr : &table.fields()[static_cast<std::size_t>(at)];
  }
  bool complete() const { return catname && type && reldate && disknum && description; }
  const table::Field *catname, *type, *reldate, *disknum, *description;
};

bool blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// One chunk's bytes, as ReportFile::line() would write them, and where its groups begin.
struct ChunkText {
  std::string bytes;
  // The types are views that own no text, so the bytes they point to must stay valid until
  // on_group has been called.
  std::vector<std::pair<std::size_t, std::string_view>> groups;  // offset in bytes, type
  std::size_t products = 0;
};

// The line break goes before the text, so chunks join without a separator and the last line has no
// break after it.
void append_line(std::string& out, std::string_view text) {
  out += "\r\n";
  out += text;
}

void append_group(ChunkText& chunk, std::string_view type) {
  // The offset is taken before the heading is added, so on_group is called before the heading
  // reaches the file.
  chunk.groups.emplace_back(chunk.bytes.size(), type);
  append_line(chunk.bytes, "");
  append_line(chunk.bytes, "");
  append_line(chunk.bytes, type_banner(type));
  append_line(chunk.bytes, type_column_heading);
  append_line(chunk.bytes, std::string(78, '-'));
}

class TypeLines {
 public:
  TypeLines(const table::DbfTable& table, const std::vector<std::uint32_t>& order)
      : table_(table), columns_(table), order_(order) {}

  // The type of the last product before position `at` of the order.
  std::string_view type_before(std::size_t at) const {
    // Records with a blank CATNAME are no products and are passed over, even back into earlier
    // chunks. If position 4095 holds a product of the same type as the first product from 4096 on,
    // the second chunk repeats no heading.
    while (at > 0) {
      --at;
      if (!blank(table_.raw(order_[at], *columns_.catname))) {
        return table_.raw(order_[at], *columns_.type);
      }
    }
    return kNoType;
  }

  void make(std::size_t chunk, ChunkText& out) const {
    // The slots are used again in every round, so the bytes, groups and count of the last one must
    // be cleared.
    out = {};
    const std::size_t begin = chunk * kChunkRecords;
    const std::size_t end = std::min(order_.size(), begin + kChunkRecords);
    std::string_view last_type = type_before(begin);
    std::string line;
    for (std::size_t at = begin; at < end; ++at) {
      const std::uint32_t recno = order_[at];
      const std::string_view catname = table_.raw(recno, *columns_.catname);
      // Skipped before the types are compared, so a record without a name cannot open a group.
      if (blank(catname)) continue;
      const std::string_view type = table_.raw(recno, *columns_.type);
      if (type != last_type) {
        last_type = type;
        append_group(out, type);
      }
      append_product(recno, catname, line);
      append_line(out.bytes, line);
      ++out.products;
    }
  }

 private:
  void append_product(std::uint32_t recno, std::string_view catname, std::string& line) const {
    const std::string reldate =
        table::format_mmddyy(table::parse_yyyymmdd(table_.raw(recno, *columns_.reldate)));
    line = type_product_columns(catname, reldate,
                                table::parse_number(table_.raw(recno, *columns_.disknum)));
    const std::string_view raw = table_.raw(recno, *columns_.description);
    // A field of type 'M' holds a reference to its memo rather than the text, so the text is
    // fetched through memo_text().
    std::string_view text = columns_.description->type == 'M' ? table_.memo_text(raw) : raw;
    const auto end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    append_wrapped(line, text);
  }

  const table::DbfTable& table_;
  TypeColumns columns_;
  const std::vector<std::uint32_t>& order_;
};

}  // namespace

bool type_lines_readable(const table::DbfTable& table) {
  return TypeColumns(table).complete();
}

std::size_t write_type_lines(const table::DbfTable& table, const std::vector<std::uint32_t>& order,
                             ReportFile& file,
                             const std::function<void(std::string_view type)>& on_group) {
  const TypeLines lines(table, order);
  const unsigned threads = table::worker_limit();
  // Rounds up: 5000 records give (5000 + 4095) / 4096 = 2 chunks, and an empty order gives 0, so
  // nothing is written.
  const std::size_t chunks = (order.size() + kChunkRecords - 1) / kChunkRecords;
  // Bounds how many chunk texts are held at once: 8 threads give 32 slots, however long the order
  // is.
  const std::size_t round = std::size_t{threads} * 4;
  std::vector<ChunkText> texts(round);
  std::size_t products = 0;
  for (std::size_t first = 0; first < chunks; first += round) {
    const std::size_t count = std::min(round, chunks - first);
    table::for_each_chunk(threads, count, [&](unsigned, std::size_t chunk) {
      // The chunk number counts from the start of the round; adding `first` gives its place in the
      // whole order. Each call fills its own slot, so the threads share no output.
      lines.make(first + chunk, texts[chunk]);
    });
    for (std::size_t chunk = 0; chunk < count; ++chunk) {
      const ChunkText& text = texts[chunk];
      std::size_t written = 0;
      for (const auto& [offset, type] : text.groups) {
        // Writes what belongs before this group; the heading itself goes out with the next piece,
        // after on_group.
        file.text(std::string_view(text.bytes).substr(written, offset - written));
        written = offset;
        if (on_group) on_group(type);
      }
      // The rest after the last group, or the whole chunk when no group begins in it.
      file.text(std::string_view(text.bytes).substr(written));
      products += text.products;
    }
  }
  return products;
}

}  // namespace tarnix::operations
