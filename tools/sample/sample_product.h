#pragma once
// One product row of the sample edition, every field in its stored text form, and how rows are
// made from a seed.
#include <cstdint>
#include <string>
#include <unordered_set>

namespace tarnix::tools {

struct SampleProduct {
  std::string name, vendor, goodaddres, address1, address2, address3, country, phones;
  std::string type, price, reldate, adddate;  // dates "YYYYMMDD" or ""
  std::string filesize, disknum;              // numbers as text
  std::string catname, display, joystick, mouse, players;
  std::string descriptio, advert, docfile, runcommand;
  bool deleted = false;
  bool in_library = true;  // DISKNUM is given a library disk later
  int zip_method = 0;      // 0 deflated, 1 stored, 2 imploded (an early DOS method)
  int data_bytes = 0;      // size of the product's data file inside its archive
};

struct ProductContext {
  std::uint64_t seed = 1;
  int products = 300;  // size of the whole table (vendor pool, library names)
};

// Every field except CATNAME, DISKNUM and FILESIZE, which depend on the other products.
SampleProduct make_product(const ProductContext& context, int index);

// DOCFILE (0 to 3 names, a few special cases: eight names, nine, a double blank) and RUNCOMMAND
// (the product's .COM, a .BAT, the bare name or blank), once CATNAME is set.
void fill_files(const ProductContext& context, int index, SampleProduct& product);

// Library file names: upper-case, at most 8 characters, unique, from the product name; a few
// stored in lower case. Large tables use a compact numbered form.
class LibraryNames {
 public:
  explicit LibraryNames(int products) : numbered_(numbered(products)) {}
  std::string next(const std::string& product_name, int index);
  // Large tables get numbered names, which need no memory of the names already given.
  static bool numbered(int products) { return products > 20000; }

 private:
  bool numbered_;
  std::unordered_set<std::string> used_;
};

// The program name written for product `index` (also used for the same-name-in-other-case pairs).
std::string product_name(const ProductContext& context, int index);

}  // namespace tarnix::tools
