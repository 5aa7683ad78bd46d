/*
 * Makes the fields of one product from the seed and its index alone, so any product can be made
 * again without the ones before it. make_product draws most fields from one random stream, while
 * names and vendors have their own. Low indexes walk through fixed choices and later ones are
 * random. Library name, text files, run command, size and disk number are left for later steps.
 */
#include "sample/sample_product.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "sample/sample_random.h"
#include "sample/sample_types.h"
#include "sample/vocabulary.h"
#include "tablewriter/table_writer.h"

namespace tarnix::tools {

namespace {
using namespace std::string_view_literals;
namespace words = vocabulary;

// Separate streams let a name or a vendor be made again without disturbing the other draws of a
// product.
enum Stream : std::uint64_t { kNameStream = 1, kProductStream = 2, kVendorStream = 3 };

// The first products walk through every choice, so a small edition holds each of them; the
// rest choose at random.
template <std::size_t N>
std::string_view choose(SampleRandom& random, int index,
                        const std::array<std::string_view, N>& items) {
  // A fixed choice uses no random number, so draws after it fall at a different point of the
  // stream than for a later index.
  if (index >= 0 && static_cast<std::size_t>(index) < N)
    return items[static_cast<std::size_t>(index)];
  return random.pick(std::span<const std::string_view>(items));
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string phone(SampleRandom& random) {
  // 555-01xx numbers are set aside for fiction.
  std::string number = "(555) 555-01" + std::to_string(10 + random.below(90));
  if (random.percent(20)) number += " / 555-01" + std::to_string(10 + random.below(90));
  return number;
}

int vendor_count(const ProductContext& context) {
  // The lower bound matches the first twelve products, which use vendors 0 to 11. 300 products
  // give 37 vendors, and 40000 or more give 5000.
  return std::clamp(context.products / 8, 12, 5000);
}

void fill_vendor(const ProductContext& context, int vendor, SampleProduct& product) {
  // Seeded by the vendor and not by the product, so products of the same vendor repeat the same
  // name, address and phones.
  SampleRandom random =
      SampleRandom::for_item(context.seed, kVendorStream, static_cast<unsigned>(vendor));
  static constexpr std::array kCodes = {"Y"sv, "N"sv, "M"sv, "U"sv, "O"sv, "X"sv,
                                        "Y"sv, "Y"sv, ""sv,  "Y"sv, "N"sv, "Y"sv};
  product.vendor = std::string(random.pick(words::vendor_stems())) + " " +
                   std::string(random.pick(words::vendor_kinds()));
  // Vendors 0 to 11 take the codes in order, so each code, the empty one included, occurs even in
  // a small table.
  product.goodaddres = std::string(choose(random, vendor, kCodes));
  const bool box = random.percent(30);
  product.address1 = box ? "P.O. Box " + std::to_string(random.between(1, 9999))
                         : std::to_string(random.between(1, 9999)) + " " +
                               std::string(random.pick(words::streets()));
  product.address2 = random.percent(25) ? "Suite " + std::to_string(random.between(1, 400)) : "";
  const std::string town = std::string(random.pick(words::towns())) + ", " +
                           std::string(random.pick(words::regions())) + " " +
                           std::to_string(random.between(10000, 99999));
  (product.address2.empty() ? product.address2 : product.address3) = town;
  product.country = std::string(random.pick(words::countries()));
  product.phones = random.percent(90) ? phone(random) : "";
}

std::string random_date(SampleRandom& random, int first_year, int last_year) {
  // Days stop at 28, so the date exists in every month.
  return TableWriter::date(random.between(first_year, last_year), random.between(1, 12),
                           random.between(1, 28));
}

// Joins nouns with nothing between them until the result passes 90 characters or the nouns run
// out, which gives the description text wider than an 80-column line.
std::string long_word() {
  std::string word;
  for (std::string_view noun : words::name_nouns()) {
    word += noun;
    if (word.size() > 90) break;
  }
  return word;
}

std::string description(SampleRandom& random, int index, const std::string& name) {
  std::string text(random.pick(words::description_openings()));
  // Each opening must contain '@': without it find returns npos and replace throws.
  text.replace(text.find('@'), 1, name);
  const int phrases = random.between(0, 6);
  const bool paragraphs = random.percent(10);
  for (int i = 0; i < phrases; ++i) {
    // The line break comes before the second phrase only, so a text with fewer than two phrases
    // stays one paragraph.
    text += (paragraphs && i == 1) ? "\r\n" : " ";
    text += random.pick(words::description_phrases());
  }
  // The draw comes first, so index 9 uses up a number like the others.
  if (random.percent(8) || index == 9)
    text += " Start it with " + long_word() + " for the full set.";
  if (random.percent(4)) text += "\tPress F1 for help.";
  // Chosen by index and not by a draw, so the seed does not change which products get this
  // sentence.
  if (index % words::kRareEvery == 7)
    text += " It features the " + std::string(words::kRareWord) + ".";
  return text;
}

std::string advert(SampleRandom& random) {
  if (random.percent(50)) return "";
  std::string text;
  // Half of the products have no advert. Of the rest, about 15 in 100 get 9 to 14 lines and the
  // others 1 to 4.
  const int lines = random.percent(15) ? random.between(9, 14) : random.between(1, 4);
  for (int i = 0; i < lines; ++i) {
    if (i > 0) text += random.percent(60) ? "\r\n" : " ";
    text += random.pick(words::advert_lines());
  }
  return text;
}

void fill_hardware(SampleRandom& random, int index, SampleProduct& product) {
  static constexpr std::array kDisplays = {"VGA"sv, "EGA"sv, "CGA"sv, ""sv,    "VGA"sv,
                                           "HGC"sv, ""sv,    "EGA"sv, "VGA"sv, ""sv};
  static constexpr std::array kNeeds = {"R"sv, "S"sv, ""sv, ""sv, "S"sv, ""sv, ""sv};
  product.display = std::string(choose(random, index, kDisplays));
  product.joystick = std::string(choose(random, index, kNeeds));
  // The shift by one keeps the two devices from moving in step: product 0 gets joystick "R" and
  // mouse "S".
  product.mouse = std::string(choose(random, index + 1, kNeeds));
  product.players = std::string(random.pick(words::players()));
}

void fill_dates(SampleRandom& random, SampleProduct& product) {
  product.reldate = random.percent(6) ? "" : random_date(random, 1986, 1995);
  // The added date starts in the release year, or in 1986 when there is no release date.
  const int from = product.reldate.empty() ? 1986 : std::stoi(product.reldate.substr(0, 4));
  product.adddate = random.percent(5) ? "" : random_date(random, from, 1996);
  if (!product.reldate.empty() && !product.adddate.empty())
    product.adddate = std::max(product.adddate, product.reldate);
}

}  // namespace

std::string product_name(const ProductContext& context, int index) {
  SampleRandom random =
      SampleRandom::for_item(context.seed, kNameStream, static_cast<unsigned>(index));
  std::string name = std::string(random.pick(words::name_openers())) + " " +
                     std::string(random.pick(words::name_nouns()));
  if (random.percent(35)) name += ' ' + std::string(random.pick(words::name_suffixes()));
  return name;
}

SampleProduct make_product(const ProductContext& context, int index) {
  // The calls below share this stream, so a draw added or removed in one of them changes the later
  // fields for the same seed.
  SampleRandom random =
      SampleRandom::for_item(context.seed, kProductStream, static_cast<unsigned>(index));
  SampleProduct product;
  // Every 53rd product repeats the previous name in capitals: equal keys in the name order.
  product.name =
      (index % 53 == 20) ? upper(product_name(context, index - 1)) : product_name(context, index);
  const int vendor = index < 12 ? index : random.below(vendor_count(context));
  fill_vendor(context, vendor, product);
  const auto& types = sample_types();
  // sample_types must hold at least 20 entries. The first 20 products take one each, and types
  // after the twentieth are given to no product.
  product.type = types[static_cast<std::size_t>(index < 20 ? index : random.below(20))].code;
  product.price = std::string(random.pick(words::prices()));
  fill_dates(random, product);
  fill_hardware(random, index, product);
  product.descriptio = description(random, index, product.name);
  product.advert = advert(random);
  // Products 3, 16, 29 and so on are left out for certain, and about 5 in 100 of the others by
  // chance.
  product.in_library = index % 13 != 3 && !random.percent(5);
  const int roll = random.below(100);
  // Products 0, 1 and 2 show deflate, store and implode. After them, rolls 0 to 14 store, 15 to 24
  // implode and the other 75 deflate.
  product.zip_method = index < 3 ? index : roll < 15 ? 1 : roll < 25 ? 2 : 0;
  product.data_bytes = random.between(1500, 45000);
  // Products 77, 227 and so on are still written as rows, but with the deleted mark.
  product.deleted = index % 150 == 77;
  return product;
}

}  // namespace tarnix::tools
