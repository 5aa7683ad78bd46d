/*
 * Turns an index file into a candidate name order that is accepted only after checking. The
 * constructor reads the record numbers in chunks on several threads, proves they are a
 * permutation, and then decides separately whether the keys can replace the names. A failed check
 * or an exception leaves `records_` empty and `keys_are_names_` false, which NameOrder takes as
 * having to sort for itself.
 */
#include "query/index_order.h"

#include <algorithm>
#include <exception>

#include "platform/table/parallel.h"
#include "platform/text.h"
#include "query/fold.h"

namespace tarnix::query {
namespace {

constexpr std::size_t chunk_entries = 65536;

// True when `order` holds each of 1..records once.
bool each_record_once(const std::vector<std::uint32_t>& order, std::uint32_t records) {
  std::vector<std::uint8_t> seen(std::size_t{records} + 1, 0);
  for (const std::uint32_t recno : order) {
    // The range test must come first, as it keeps `seen[recno]` in bounds. Finding no duplicate
    // proves completeness only because the caller has checked that the list is `records` long.
    if (recno == 0 || recno > records || seen[recno] != 0) return false;
    seen[recno] = 1;
  }
  return true;
}

// True when folding a byte in upper case gives what folding it as stored does, so that the
// folded upper-case key is the folded name.
bool upper_case_folds_alike() {
  // A single byte that folds differently makes NameOrder read the names from the table instead of
  // the keys.
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (fold_byte(static_cast<unsigned char>(text::upper(static_cast<char>(b)))) != fold_byte(b)) {
      return false;
    }
  }
  return true;
}

bool keyed_on_name(const table::IndexHeader& header, const table::Field& name) {
  const std::string key = text::upper(header.key_text);
  return header.key_type == 'C' && header.key_width == name.width &&
         (key == "UPPE(NAME)" || key == "UPPER(NAME)");
}

}  // namespace

NameIndex::NameIndex(const std::string& host_path, const table::DbfTable& table,
                     const table::Field* name) {
  const std::uint32_t records = table.record_count();
  if (host_path.empty() || records == 0 || name == nullptr) return;
  try {
    index_ = std::make_unique<table::IndexFile>(host_path, host_path);
    if (index_->size() != records) return;
    std::vector<std::uint32_t> order(records);
    // Rounds up: 65537 records make 2 chunks, the second with one entry.
    const std::size_t chunks = (std::size_t{records} + chunk_entries - 1) / chunk_entries;
    table::for_each_chunk(
        static_cast<unsigned>(std::clamp<std::size_t>(chunks, 1, table::worker_limit())), chunks,
        [&](unsigned, std::size_t chunk) {
          const std::size_t last = std::min<std::size_t>(records, (chunk + 1) * chunk_entries);
          for (std::size_t i = chunk * chunk_entries; i < last; ++i) {
            // Each chunk writes its own range of `order`, so the threads need no lock.
            order[i] = index_->recno(static_cast<std::uint32_t>(i));
          }
        });
    if (!each_record_once(order, records)) return;
    const table::IndexHeader& header = index_->header();
    // A mismatch here costs only the keys: the order is still kept as a start.
    keys_are_names_ = keyed_on_name(header, *name) && upper_case_folds_alike() &&
                      header.table_records == records && header.table_size == table.file_size() &&
                      header.table_mtime_ns == table.mtime_ns();
    records_ = std::move(order);
  } catch (const std::exception&) {
    records_.clear();  // no index, or a damaged one: the names are sorted from scratch
    keys_are_names_ = false;
  }
}

}  // namespace tarnix::query
