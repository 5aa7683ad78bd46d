#pragma once
// Finding the few products that can hold a rare word without looking at each record: the
// table's records and the memo file are scanned whole, on several threads, for the word's
// letters (case and accents folded byte by byte), and each place found is turned into its
// record. The matcher then checks only those records.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "query/catalog.h"

namespace tarnix::query {

// The part of `folded_word` that a byte-by-byte fold must find wherever the word occurs (the
// letters of ß and æ fold to two): "" when what is left is too common to be worth a scan.
std::string_view scannable_core(std::string_view folded_word);

// Record numbers, ascending, whose record bytes (the fields) or whose memos may hold `core`
// (a scannable core); nullopt when the scan was cancelled.
std::optional<std::vector<std::uint32_t>> records_holding(const Catalog& catalog,
                                                          std::string_view core,
                                                          const std::atomic<bool>& cancelled);
std::optional<std::vector<std::uint32_t>> memos_holding(const Catalog& catalog,
                                                        std::string_view core,
                                                        const std::atomic<bool>& cancelled);

}  // namespace tarnix::query
