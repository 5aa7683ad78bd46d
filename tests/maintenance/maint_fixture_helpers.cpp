/*
 * Supplies the maintenance tests with an edition description and with real files on disk. A
 * product given to edition_with exists only as a table entry; its directory comes separately from
 * make_dir, so each test decides which products look installed.
 */
#include <fstream>
#include <iterator>

#include "maintenance/maint_fixture.h"

namespace tarnix::maintenance::testing {

testkit::EditionSpec edition_with(const std::vector<std::string>& catnames) {
  testkit::EditionSpec spec;
  for (const std::string& catname : catnames) {
    testkit::Product product;
    product.name = "Product " + catname;
    product.catname = catname;
    product.disknum = 1;
    spec.products.push_back(product);
  }
  return spec;
}

void make_dir(const std::filesystem::path& home, const std::string& relative,
              const std::vector<std::string>& files) {
  std::filesystem::create_directories(home / relative);
  for (const std::string& file : files) std::ofstream(home / relative / file) << "x";
}

void make_read_only_file(const std::filesystem::path& file) {
  std::ofstream(file) << "keep";
  // The call replaces the whole permission set, so no write bit is left. It has to follow the
  // write above.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
}

// Binary mode keeps control bytes such as a carriage return or 1A intact for exact comparison.
std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tarnix::maintenance::testing
