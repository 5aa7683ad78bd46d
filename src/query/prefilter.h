#pragma once
// Finding the few products that can hold a rare word without looking at each record: the
// table's records and the memo file are scanned whole, on several threads, for the word's
// letters (case and accents folded byte by byte), and each place found is turned into its
// record. The matcher then checks only those records.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "query/catalog.h"

namespace tarnix::query {

// The part of `folded_word` that a byte-by-byte fold must find wherever the word occurs (the
// letters of ß and æ fold to two): "" when what is left is too common to be worth a scan.
std::string_view scannable_core(std::string_view folded_word);

// For each group of `groups` (scannable cores; empty ones are passed over), the record numbers,
// ascending, whose record bytes (the fields) or whose memos may hold one of its cores; nullopt
// when the scan was cancelled. The file is read once for all of them.
std::optional<std::vector<std::vector<std::uint32_t>>> records_holding_each(
    const Catalog& catalog, std::span<const std::vector<std::string>> groups,
    const std::atomic<bool>& cancelled);
std::optional<std::vector<std::vector<std::uint32_t>>> memos_holding_each(
    const Catalog& catalog, std::span<const std::vector<std::string>> groups,
    const std::atomic<bool>& cancelled);

}  // namespace tarnix::query
