/*
 * Turns index headers into bytes and back, and reads the sorted entries behind them. Fields go
 * through put and get at fixed offsets, and decode_index_header is the gate: once it accepts a
 * header, the file's size is known to fit it, so the entry and page-sum offsets computed later
 * stay inside the bytes. IndexFile then checks entries a page at a time, remembering sound pages
 * in checked_, or all at once through entries_sound. The last two functions work from the path
 * alone: one compares a header with a table's stamp, the other rewrites the file with a new stamp.
 */
#include "platform/table/index_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/table/atomic_file.h"
#include "platform/table/index_checksum.h"

namespace tarnix::table {

namespace {

constexpr std::size_t fixed_header = 64;
constexpr std::size_t header_sum_at = 56;
constexpr std::size_t page_bytes_goal = 16384;

// Low byte first whatever the machine's byte order; `out` must already reach at + bytes.
void put(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Starts from the highest byte so that the shifts undo put. The range is not checked, so callers
// prove the length first.
std::uint64_t get(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

bool sound_width(char type, unsigned width) {
  switch (type) {
    case 'C':
      return width >= 1 && width <= 255;
    case 'N':
    case 'D':
      return width == 8;
    case 'L':
      return width == 1;
    default:
      return false;
  }
}

// Compares a key with a sought text: only as many bytes as the text has.
int compare_prefix(std::string_view key, std::string_view sought) {
  // A sought text that is a prefix of the key compares equal: key "SMITH" with "SMI" gives 0. A
  // sought text longer than the key and equal up to its end puts the key below it.
  const int c = std::memcmp(key.data(), sought.data(), std::min(key.size(), sought.size()));
  if (c != 0) return c;
  return sought.size() > key.size() ? -1 : 0;
}

// The header's own checksum: its bytes with the checksum field taken as zero.
std::uint64_t header_sum(std::string_view header) {
  std::string copy(header);
  std::fill_n(copy.begin() + header_sum_at, 8, '\0');
  return checksum(copy);
}

}  // namespace

std::uint32_t IndexHeader::page_count() const {
  if (entries_per_page == 0) return 0;
  // Rounds up, so a part-filled last page counts; the sum is taken in 64 bits because entry_count
  // near its limit would wrap in 32.
  return static_cast<std::uint32_t>((std::uint64_t{entry_count} + entries_per_page - 1) /
                                    entries_per_page);
}

std::uint64_t IndexHeader::file_size() const {
  return entries_offset + std::uint64_t{entry_count} * entry_size() + 8ull * page_count();
}

std::uint32_t entries_per_page_for(std::size_t entry_size) {
  // With a 10-byte key an entry takes 14 bytes, and 16384 / 14 gives 1170 entries.
  // decode_index_header demands this same result, so changing the page goal makes existing files
  // unreadable.
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, page_bytes_goal / entry_size));
}

IndexDamaged::IndexDamaged(const std::string& shown_path)
    : RuntimeError(ErrorKind::Database, "index file corrupted", "SET INDEX", shown_path) {}

void index_corrupted(const std::string& shown_path) {
  throw RuntimeError(ErrorKind::Database, "index file corrupted", "SET INDEX", shown_path);
}

void IndexFile::corrupted() const {
  index_corrupted(shown_path_);
}

std::string encode_index_header(IndexHeader& h) {
  const std::size_t text = std::min<std::size_t>(h.key_text.size(), 255);
  // Rounds up to a multiple of 16: a 10-byte key text gives (64 + 10 + 15) / 16 * 16 = 80. The
  // longest text, 255 bytes, gives 320, which is within index_header_limit.
  h.entries_offset = static_cast<std::uint32_t>((fixed_header + text + 15) / 16 * 16);
  std::string out(h.entries_offset, '\0');
  std::memcpy(out.data(), index_magic.data(), index_magic.size());
  put(out, 8, index_version, 2);
  out[10] = h.key_type;
  put(out, 12, h.key_width, 2);
  put(out, 14, text, 2);
  put(out, 16, h.entry_count, 4);
  put(out, 20, h.table_records, 4);
  put(out, 24, static_cast<std::uint64_t>(h.table_size), 8);
  put(out, 32, static_cast<std::uint64_t>(h.table_mtime_ns), 8);
  put(out, 40, h.entries_offset, 4);
  put(out, 44, h.entries_per_page, 4);
  put(out, 48, h.entries_checksum, 8);
  std::memcpy(out.data() + fixed_header, h.key_text.data(), text);
  // Must come last, since the sum covers every other header byte, the key text included.
  put(out, header_sum_at, header_sum(out), 8);
  return out;
}

std::optional<IndexHeader> decode_index_header(std::string_view in, std::uint64_t file_size) {
  // The length test comes first because the fixed fields are read without bounds checks.
  if (in.size() < fixed_header || in.substr(0, 8) != index_magic || get(in, 8, 2) != index_version)
    return std::nullopt;
  IndexHeader h;
  h.key_type = in[10];
  h.key_width = static_cast<std::uint16_t>(get(in, 12, 2));
  const std::size_t text = get(in, 14, 2);
  h.entry_count = static_cast<std::uint32_t>(get(in, 16, 4));
  h.table_records = static_cast<std::uint32_t>(get(in, 20, 4));
  h.table_size = static_cast<long long>(get(in, 24, 8));
  h.table_mtime_ns = static_cast<long long>(get(in, 32, 8));
  h.entries_offset = static_cast<std::uint32_t>(get(in, 40, 4));
  h.entries_per_page = static_cast<std::uint32_t>(get(in, 44, 4));
  h.entries_checksum = get(in, 48, 8);
  // These tests come before the sum is computed: they prove that the whole header, key text
  // included, lies within `in`.
  if (!sound_width(h.key_type, h.key_width) || text > 255 ||
      h.entries_offset != (fixed_header + text + 15) / 16 * 16 || h.entries_offset > in.size() ||
      h.entries_per_page != entries_per_page_for(h.entry_size()))
    return std::nullopt;
  const std::string_view header = in.substr(0, h.entries_offset);
  if (get(header, header_sum_at, 8) != header_sum(header) || h.file_size() != file_size)
    return std::nullopt;
  h.key_text = std::string(in.substr(fixed_header, text));
  return h;
}

// bytes_ views the mapping held by file_, which works because file_ is declared, and so
// initialised, before it.
IndexFile::IndexFile(const std::string& host_path, const std::string& shown_path)
    : file_(host_path, shown_path, "SET INDEX"), shown_path_(shown_path), bytes_(file_.bytes()) {
  file_.expect_scattered_reads();  // seeks read a few pages of a file of any size
  parse();
}

// Only the view is kept, so the caller's bytes must outlive this object.
IndexFile::IndexFile(std::string_view bytes, std::string shown_path)
    : shown_path_(std::move(shown_path)), bytes_(bytes) {
  parse();
}

void IndexFile::parse() {
  const auto header = decode_index_header(bytes_.substr(0, index_header_limit), bytes_.size());
  if (!header) corrupted();
  header_ = *header;
  bytes_read_ = header_.entries_offset;
  entry_size_ = header_.entry_size();
  // make_unique value-initialises the array, so each page starts as unchecked.
  checked_ = std::make_unique<std::atomic<bool>[]>(header_.page_count());
}

std::uint32_t IndexFile::raw_recno(std::uint32_t i) const {
  return static_cast<std::uint32_t>(
      get(bytes_, header_.entries_offset + std::size_t{i} * entry_size_ + header_.key_width, 4));
}

std::string_view IndexFile::page_bytes(std::uint32_t page) const {
  const std::size_t first = std::size_t{page} * header_.entries_per_page;
  // The last page may hold fewer: 2500 entries at 1170 a page leave 160 for page 2.
  const std::size_t count =
      std::min<std::size_t>(header_.entries_per_page, header_.entry_count - first);
  return bytes_.substr(header_.entries_offset + first * entry_size_, count * entry_size_);
}

std::uint64_t IndexFile::stored_page_sum(std::uint32_t page) const {
  const std::size_t sums = header_.entries_offset + std::size_t{header_.entry_count} * entry_size_;
  return get(bytes_, sums + std::size_t{page} * 8, 8);
}

// A page is sound when its sum is the one the builder stored and, within it, keys are in
// order (equal keys in record order) and every record number lies in the table.
bool IndexFile::page_sound(std::uint32_t page) const {
  const std::string_view bytes = page_bytes(page);
  bytes_read_.fetch_add(bytes.size() + 8, std::memory_order_relaxed);
  if (checksum(bytes) != stored_page_sum(page)) return false;
  const std::uint32_t first = page * header_.entries_per_page;
  const auto last = static_cast<std::uint32_t>(first + bytes.size() / entry_size_);
  for (std::uint32_t i = first; i < last; ++i) {
    const std::uint32_t r = raw_recno(i);
    if (r < 1 || r > header_.table_records) return false;
    // The step from the previous page's last entry is not compared here, as that would read a page
    // not yet checked; entries_sound covers it.
    if (i == first) continue;
    const int order = std::memcmp(raw_key(i - 1).data(), raw_key(i).data(), header_.key_width);
    if (order > 0 || (order == 0 && raw_recno(i - 1) >= r)) return false;
  }
  return true;
}

void IndexFile::check_page(std::uint32_t page) const {
  if (!page_sound(page)) {
    file_.check();  // a file cut short on disk reads as zeros: say so, not "corrupted"
    throw IndexDamaged(shown_path_);
  }
  // Pairs with the acquire load in check_page_of. Two threads may check the same page at once;
  // both reach the same answer and store the same value.
  checked_[page].store(true, std::memory_order_release);
}

bool IndexFile::entries_sound(std::uint32_t records) const {
  file_.expect_reads_in_order();
  // With as many entries as records, finding no number twice below proves that each record appears
  // exactly once.
  if (header_.entry_count != records || header_.table_records != records) return false;
  const std::size_t sums = header_.entries_offset + std::size_t{header_.entry_count} * entry_size_;
  if (checksum(bytes_.substr(sums, 8ull * header_.page_count())) != header_.entries_checksum)
    return false;
  for (std::uint32_t page = 0; page < header_.page_count(); ++page)
    if (!page_sound(page)) return false;
  // Record numbers start at 1, hence the extra slot. page_sound has already shown each number to
  // be in range, so seen[r] needs no test.
  std::vector<bool> seen(records + std::size_t{1}, false);
  for (std::uint32_t i = 0; i < header_.entry_count; ++i) {
    const std::uint32_t r = raw_recno(i);
    if (seen[r]) return false;
    seen[r] = true;
    if (i == 0) continue;
    // Goes over all entries again in order to compare neighbours across page borders too.
    const int order = std::memcmp(raw_key(i - 1).data(), raw_key(i).data(), header_.key_width);
    if (order > 0 || (order == 0 && raw_recno(i - 1) > r)) return false;
  }
  for (std::uint32_t page = 0; page < header_.page_count(); ++page)
    checked_[page].store(true, std::memory_order_release);
  return true;
}

// Keys before `low` are below the sought text and those from `high` on are not. An empty text
// gives 0, and a text above every key gives size(). Each probe goes through key(), so it may check
// a page and raise IndexDamaged.
std::uint32_t IndexFile::lower_bound(std::string_view sought) const {
  std::uint32_t low = 0, high = header_.entry_count;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (compare_prefix(key(mid), sought) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

bool index_header_matches(const std::string& host_path, const TableStamp& stamp,
                          std::uint64_t* bytes_read) {
  // O_NONBLOCK: a FIFO in the index's place is no index (it is rebuilt), never a wait.
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::string first(index_header_limit, '\0');
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    got = ::pread(fd, first.data(), first.size(), 0);
  ::close(fd);
  if (got < 0) return false;
  if (bytes_read) *bytes_read += static_cast<std::uint64_t>(got);
  first.resize(static_cast<std::size_t>(got));
  // The size comes from fstat, so a file cut short or grown is refused though only its start was
  // read.
  const auto h = decode_index_header(first, static_cast<std::uint64_t>(st.st_size));
  return h && h->entry_count == stamp.records && h->table_records == stamp.records &&
         h->table_size == stamp.size && h->table_mtime_ns == stamp.mtime_ns;
}

bool restamp_index(const std::string& host_path, const std::string& shown_path,
                   const TableStamp& before, const TableStamp& after) {
  if (!index_header_matches(host_path, before)) return false;
  const MappedFile old(host_path, shown_path, "SET INDEX");
  const std::string_view bytes = old.bytes();
  // Decoded again from the mapping, since the path may have come to name another file after the
  // first look.
  auto header = decode_index_header(bytes.substr(0, index_header_limit), bytes.size());
  if (!header) return false;
  const std::uint32_t entries_offset = header->entries_offset;
  header->table_records = after.records;
  header->table_size = after.size;
  header->table_mtime_ns = after.mtime_ns;
  const std::string encoded = encode_index_header(*header);
  // The entries are copied from their old position, so the new header must fill exactly the same
  // space.
  if (header->entries_offset != entries_offset || encoded.size() > entries_offset) return false;
  AtomicFile file(host_path, shown_path, "SET INDEX");
  file.reserve(bytes.size());
  file.write(encoded);
  // Entries and page sums go over byte for byte, which keeps entries_checksum valid. entry_count
  // is kept too, so a stamp with a different record count would not match afterwards.
  file.write(bytes.substr(encoded.size()));
  file.commit();
  return true;
}

}  // namespace tarnix::table
