/*
 * Gives queries typed access to the product table by record number, plus raw views for scanning
 * whole files. Construction looks up the fields once, and the accessors then read through those
 * pointers, treating a field that is absent as empty. Two costlier structures, the block-to-record
 * map of the memo file and the name order, are built on first use under a once_flag, so const
 * methods can be called from several threads while they are made.
 */
#include "query/catalog.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/table/parallel.h"
#include "query/index_order.h"
#include "query/name_order.h"

namespace tarnix::query {
namespace {

// Indexed by Column, so the order must match the enum; Column::File reads CATNAME.
constexpr std::string_view column_fields[kColumns] = {
    "NAME",     "VENDOR",  "TYPE",   "CATNAME", "DOCFILE",    "ADDRESS1", "ADDRESS2",
    "ADDRESS3", "COUNTRY", "PHONES", "PRICE",   "DESCRIPTIO", "ADVERT"};

// Without trailing blanks and NULs, eight at a time while the text ends in blanks (short
// fields are mostly blank).
std::string_view trimmed(std::string_view text) {
  // With 20 trailing blanks the loop removes 16 in two steps and trim_right takes the last four.
  // The size test keeps the comparison from reading before the start of the text.
  static constexpr char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (text.size() >= 8 && std::memcmp(text.data() + text.size() - 8, blanks, 8) == 0) {
    text.remove_suffix(8);
  }
  return table::trim_right(text);
}

}  // namespace

Catalog::Catalog(const table::TableFiles& files, std::string name_index)
    : table_(files), name_index_(std::move(name_index)) {
  // Must run before the memo test below, which looks at the pointers it fills in.
  find_fields();
  const bool has_memo = fields_[static_cast<int>(Column::Description)] != nullptr ||
                        fields_[static_cast<int>(Column::Advert)] != nullptr;
  if (has_memo && !files.memo_host_path.empty()) {
    memo_file_ = table::MappedFile(files.memo_host_path, files.memo_shown_path, "USE");
    memo_ = memo_file_.bytes();
  }
}

// memo_ is only a view of `dbt`, so the caller's bytes must outlive the catalog.
Catalog::Catalog(std::string_view dbf, std::string_view dbt) : table_(dbf, dbt), memo_(dbt) {
  find_fields();
}

// Defined here because unique_ptr needs the complete NameOrder type to destroy it, and the header
// only declares that class.
Catalog::~Catalog() = default;

const NameOrder& Catalog::name_order() const {
  // Building the order must not call name_order() on this catalog again, since re-entering the
  // same call_once would deadlock. The release store publishes the pointer only after the object
  // is complete, and pairs with the acquire load in name_order_unless_being_made.
  std::call_once(name_order_made_, [&] {
    name_order_started_ = true;
    const NameIndex index(name_index_, table_, fields_[static_cast<int>(Column::Name)]);
    name_order_ = std::make_unique<NameOrder>(*this, &index);
    name_order_ready_.store(name_order_.get(), std::memory_order_release);
  });
  return *name_order_;
}

const NameOrder* Catalog::name_order_unless_being_made() const {
  if (const NameOrder* ready = name_order_ready_.load(std::memory_order_acquire)) return ready;
  if (name_order_started_.load()) return nullptr;
  return &name_order();
}

void Catalog::find_fields() {
  const auto field = [&](std::string_view name) -> const table::Field* {
    const int i = table_.field_index(name);
    return i < 0 ? nullptr : &table_.fields()[static_cast<std::size_t>(i)];
  };
  for (int c = 0; c < kColumns; ++c) {
    const table::Field* f = field(column_fields[c]);
    const bool memo_wanted = c >= kShortColumns;
    // A field counts only with the expected type, 'M' for the two memo columns and 'C' for the
    // others. One of another type stays null and reads as empty text.
    if (f != nullptr && (f->type == 'M') == memo_wanted && (memo_wanted || f->type == 'C')) {
      fields_[c] = f;
    }
  }
  // The map is empty when the table has no records, because record_length() is then 0; the bounds
  // test in the loop below covers that case.
  short_text_bytes_.assign(record_length(), 0);
  for (int c = 0; c < kShortColumns; ++c) {
    const table::Field* f = fields_[c];
    if (f == nullptr) continue;
    for (std::size_t i = f->offset; i < f->offset + f->width && i < short_text_bytes_.size(); ++i) {
      short_text_bytes_[i] = 1;
    }
  }
  reldate_ = field("RELDATE");
  if (reldate_ != nullptr && reldate_->type != 'D') reldate_ = nullptr;
  adddate_ = field("ADDDATE");
  if (adddate_ != nullptr && adddate_->type != 'D') adddate_ = nullptr;
  disknum_ = field("DISKNUM");
}

std::string_view Catalog::text(std::uint32_t recno, Column column) const {
  const table::Field* f = fields_[static_cast<int>(column)];
  if (f == nullptr) return {};
  const std::string_view raw = table_.raw(recno, *f);
  return trimmed(f->type == 'M' ? table_.memo_text(raw) : raw);
}

std::string_view Catalog::stored(std::uint32_t recno, Column column) const {
  const table::Field* f = fields_[static_cast<int>(column)];
  if (f == nullptr || f->type == 'M') return {};
  return table_.raw(recno, *f);
}

int Catalog::year(std::uint32_t recno) const {
  if (reldate_ == nullptr) return 0;
  const std::string_view raw = table_.raw(recno, *reldate_);
  int year = 0;
  // Takes the leading YYYY, so "19920315" gives 1992. Any character among the four that is not a
  // digit, a blank included, makes the year 0.
  for (std::size_t i = 0; i < 4 && i < raw.size(); ++i) {
    if (raw[i] < '0' || raw[i] > '9') return 0;
    year = year * 10 + (raw[i] - '0');
  }
  return year;
}

std::string_view Catalog::date(std::uint32_t recno, const table::Field* field) const {
  // A missing field gives eight blanks, so callers see the same as for a blank stored date.
  return field == nullptr ? std::string_view("        ") : table_.raw(recno, *field);
}
std::string_view Catalog::reldate(std::uint32_t recno) const {
  return date(recno, reldate_);
}
std::string_view Catalog::adddate(std::uint32_t recno) const {
  return date(recno, adddate_);
}

std::string_view Catalog::record_bytes() const {
  if (size() == 0) return {};
  const std::string_view first = table_.record(1);
  // Relies on the records lying end to end from record 1: three records of 200 bytes give a view
  // of 600.
  return {first.data(), first.size() * size()};
}

std::size_t Catalog::record_length() const {
  return size() == 0 ? 0 : table_.record(1).size();
}

namespace {

// Reads a memo pointer by its digits alone, so leading blanks do no harm. A blank pointer gives 0,
// the header block, which memo_owners takes as no memo; a number beyond 32 bits gives 0 as well.
std::uint32_t block_number(std::string_view pointer) {
  std::uint64_t block = 0;
  for (const char ch : pointer) {
    if (ch >= '0' && ch <= '9') block = block * 10 + static_cast<unsigned>(ch - '0');
  }
  return block <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(block) : 0;
}

}  // namespace

const std::vector<std::uint32_t>& Catalog::memo_owners() const {
  std::call_once(memo_owners_made_, [&] {
    // The pointers are read in slices on several threads, each memo's first block marked
    // with its record in slice order, and the marks carried forward over the blocks after.
    constexpr std::uint32_t slice = 65536;
    // Rounds up, so 150000 records make three slices, the last covering records 131073 to 150000.
    const std::size_t slices = (std::size_t{size()} + slice - 1) / slice;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> parts(slices);
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::size_t>(slices, 1, table::worker_limit()));
    // The extra entry covers a partly filled last block, and leaves one entry even when there is
    // no memo file.
    const std::size_t blocks = memo_.size() / kMemoBlock + 1;
    table::for_each_chunk(threads, slices, [&](unsigned, std::size_t part) {
      const auto first = static_cast<std::uint32_t>(part * slice) + 1;
      const std::uint32_t last = std::min(size(), first + slice - 1);
      for (std::uint32_t recno = first; recno <= last; ++recno) {
        for (const Column c : {Column::Description, Column::Advert}) {
          const table::Field* f = fields_[static_cast<int>(c)];
          if (f == nullptr) continue;
          const std::uint32_t block = block_number(table_.raw(recno, *f));
          // Each slice appends only to its own list, so the threads need no lock. Pointers past
          // the end of the memo file are dropped here, which keeps the indexing below in bounds.
          if (block != 0 && block < blocks) parts[part].emplace_back(block, recno);
        }
      }
    });
    memo_owners_.assign(blocks, 0);
    for (const auto& part : parts) {
      // Going in slice order makes the result independent of thread timing: if two records point
      // at one block, the higher record number wins.
      for (const auto& [block, recno] : part) memo_owners_[block] = recno;
    }
    // With block 1 marked 5 and block 4 marked 2, blocks 0 to 5 become 0, 5, 5, 5, 2, 2.
    for (std::size_t b = 1; b < blocks; ++b) {
      if (memo_owners_[b] == 0) memo_owners_[b] = memo_owners_[b - 1];
    }
  });
  return memo_owners_;
}

int Catalog::disk(std::uint32_t recno) const {
  if (disknum_ == nullptr) return -1;
  const double value = table::parse_number(table_.raw(recno, *disknum_));
  // The range is tested before the cast because converting a double that does not fit an int is
  // undefined. A fraction is dropped, so 12.7 gives 12.
  return value >= 0 && value < 1e6 ? static_cast<int>(value) : -1;
}

}  // namespace tarnix::query
