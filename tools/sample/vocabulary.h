#pragma once
// Invented words the sample edition is made of: product and vendor names, streets, towns,
// description phrases. None names a real company, person or product.
#include <span>
#include <string_view>

namespace tarnix::tools::vocabulary {

std::span<const std::string_view> name_openers();   // "Galactic", "Velvet", ...
std::span<const std::string_view> name_nouns();     // "Gopher", "Ledger", ...
std::span<const std::string_view> name_suffixes();  // "Deluxe", "II", "Plus", ...
std::span<const std::string_view> vendor_stems();   // invented syllable names
std::span<const std::string_view> vendor_kinds();   // "Software", "Softworks", ...
std::span<const std::string_view> streets();
std::span<const std::string_view> towns();
std::span<const std::string_view> regions();  // two-letter region codes
std::span<const std::string_view> countries();
std::span<const std::string_view> prices();
std::span<const std::string_view> players();
std::span<const std::string_view> description_openings();  // "%s is a ..."
std::span<const std::string_view> description_phrases();
std::span<const std::string_view> advert_lines();
std::span<const std::string_view> doc_names();  // text file names besides the product's own

// One word in 10,000 products' descriptions, for free-text search benchmarks.
inline constexpr std::string_view kRareWord = "QUIXOTROMBE";
inline constexpr int kRareEvery = 10000;

}  // namespace tarnix::tools::vocabulary
