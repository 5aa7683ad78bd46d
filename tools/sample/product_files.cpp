/*
 * Gives a product its library name, its list of text files and its run command. LibraryNames::next
 * must come first, because fill_files derives the file names from product.catname. The first few
 * indexes get fixed cases and later ones draw from a random stream of their own.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "sample/sample_product.h"
#include "sample/sample_random.h"
#include "sample/vocabulary.h"

namespace tarnix::tools {

namespace {
using namespace std::string_view_literals;

constexpr std::uint64_t kFilesStream = 4;

std::string letters_of(const std::string& name) {
  std::string letters;
  for (unsigned char c : name)
    if (std::isalnum(c)) letters.push_back(static_cast<char>(std::toupper(c)));
  // The fallback keeps a name without letters or digits from producing an empty file name.
  return letters.empty() ? "PRODUCT" : letters;
}

std::string base36(int value, std::size_t width) {
  std::string digits(width, '0');
  // Fills from the right and drops digits beyond the width. With width 5, 40 is 1 * 36 + 4 and
  // gives "00014".
  for (std::size_t i = width; i-- > 0 && value > 0; value /= 36)
    digits[i] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36];
  return digits;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string doc_list(SampleRandom& random, const std::string& own_doc) {
  const int count = random.percent(10) ? 0 : random.between(1, 3);
  std::vector<std::string> names;
  if (count > 0) names.push_back(random.percent(50) ? own_doc : "README.TXT");
  // A name already in the list is drawn again, so the vocabulary must offer enough different names
  // for a list of three.
  while (static_cast<int>(names.size()) < count) {
    std::string name(random.pick(vocabulary::doc_names()));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

std::string numbered_docs(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) list += (i > 1 ? " P" : "P") + std::to_string(i) + ".TXT";
  return list;
}

}  // namespace

std::string LibraryNames::next(const std::string& product_name, int index) {
  const std::string letters = letters_of(product_name);
  // Three letters and five digits make eight characters, and the index alone keeps them apart, so
  // used_ is not needed. "Star Trader" at 40 becomes "STA00014".
  if (numbered_) return letters.substr(0, 3) + base36(index, 5);
  std::string name = letters.substr(0, 8);
  for (int n = 2; used_.count(name) != 0; ++n) {
    const std::string number = std::to_string(n);
    // The number replaces the tail, so the name stays within eight characters: a second "SUPERCAL"
    // becomes "SUPERCA2", and a tenth "SUPERC10".
    name = letters.substr(0, 8 - number.size()) + number;
  }
  used_.insert(name);
  // used_ keeps the upper-case form, so names that differ only in case still count as a clash.
  // Indexes 41, 138 and so on come out in lower case.
  return index % 97 == 41 ? lower(name) : name;
}

void fill_files(const ProductContext& context, int index, SampleProduct& product) {
  SampleRandom random =
      SampleRandom::for_item(context.seed, kFilesStream, static_cast<unsigned>(index));
  const std::string stem = letters_of(product.catname).substr(0, 8);
  switch (index) {
    case 5:
      product.docfile = numbered_docs(8);
      break;
    case 6:
      product.docfile = numbered_docs(9);
      break;
    case 8:
      // The double space gives DOCFILE an empty entry, which doc_names skips.
      product.docfile = "README.TXT  " + stem + ".DOC";
      break;
    default:
      product.docfile = doc_list(random, stem + ".DOC");
  }
  // "wait": the program is given an argument, so it waits for a key before it ends (a visible
  // run then shows its message).
  static constexpr std::array kRunForms = {"com"sv,  "bat"sv, "bare"sv, ""sv,
                                           "wait"sv, "com"sv, "com"sv};
  // Products 0 to 4 take the first five forms in order. The empty form matches no test below and
  // leaves RUNCOMMAND as it was.
  const std::string_view form = index < 5
                                    ? kRunForms[static_cast<std::size_t>(index)]
                                    : random.pick(std::span<const std::string_view>(kRunForms));
  if (form == "com") product.runcommand = stem + ".COM";
  if (form == "bat") product.runcommand = "GO.BAT";
  if (form == "bare") product.runcommand = stem;
  if (form == "wait") product.runcommand = stem + ".COM /W";
}

}  // namespace tarnix::tools
