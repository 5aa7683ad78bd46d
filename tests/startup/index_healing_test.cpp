// Index files that no longer match the product table are rebuilt at start-up, with the same
// progress line as a missing NAME index.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "platform/table/index_file.h"
#include "testkit/program_harness.h"

namespace tarnix::startup {
namespace {

testkit::EditionSpec products(std::initializer_list<const char*> names) {
  testkit::EditionSpec spec;
  for (const char* name : names) spec.products.push_back({.name = name, .catname = "X"});
  return spec;
}

void restart(testkit::ProgramHarness& h) {
  h.run().screen.clear();
  h.run().engine.close_all();
  ASSERT_FALSE(h.start().program_ended);
}

TEST(IndexHealing, ReplacedTableGetsItsIndexesRebuilt) {
  testkit::ProgramHarness h(products({"Alpha", "Charlie"}));
  ASSERT_FALSE(h.start().program_ended);
  h.run().engine.close_all();
  testkit::write_edition(h.home(), products({"Alpha", "Bravo", "Charlie"}));
  restart(h);
  EXPECT_EQ(h.text_at(5, 0, 12), "Indexing by:");
  table::Engine& engine = h.run().engine;
  ASSERT_TRUE(engine.seek(table::Value::text("BRAVO")));
  EXPECT_EQ(engine.field("NAME").as_text().substr(0, 5), "Bravo");
}

// Damage that the header check at start-up sees: a foreign file, one cut short, a header whose
// own checksum disagrees, an empty file.
TEST(IndexHealing, DamagedIndexIsRebuilt) {
  testkit::ProgramHarness h(products({"Alpha", "Charlie"}));
  ASSERT_FALSE(h.start().program_ended);
  h.run().engine.close_all();
  const std::filesystem::path file = h.home() / "VENDOR.NTX";
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string header_byte = good;
  header_byte[24] ^= 0x01;  // the table size it was built from, its sum left as it was
  const std::pair<const char*, std::string> damage[] = {
      {"foreign", "not an index"},
      {"cut short", good.substr(0, good.size() - 3)},
      {"header byte", header_byte},
      {"empty", ""}};
  for (const auto& [what, bytes] : damage) {
    SCOPED_TRACE(what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    restart(h);
    EXPECT_EQ(h.text_at(5, 0, 12), "Indexing by:");
    EXPECT_TRUE(h.run().engine.index_matches_table("VENDOR"));
    h.run().engine.close_all();
    h.run().screen.clear();
  }
}

// A build cut short leaves some of the six missing while NAME.NTX is there from before.
TEST(IndexHealing, AMissingIndexBesideNameIsBuiltAtStart) {
  testkit::ProgramHarness h(products({"Alpha", "Charlie"}));
  ASSERT_FALSE(h.start().program_ended);
  h.run().engine.close_all();
  std::filesystem::remove(h.home() / "VENDOR.NTX");
  std::ofstream(h.home() / "VENDOR.NTX.tmp-Ab12Cd", std::ios::binary) << "half an index";
  restart(h);
  EXPECT_EQ(h.text_at(5, 0, 12), "Indexing by:");
  EXPECT_TRUE(h.run().engine.index_matches_table("VENDOR"));
  EXPECT_FALSE(std::filesystem::exists(h.home() / "VENDOR.NTX.tmp-Ab12Cd"));
}

testkit::EditionSpec numbered_products(int count) {
  testkit::EditionSpec spec;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%05d", i);
    spec.products.push_back({.name = name, .catname = "X"});
  }
  return spec;
}

// Start-up trusts the six files on their headers; damage deeper in an entry page is found
// when a look-up first reads that page, and healed there with the progress line.
TEST(IndexHealing, DamageInAPageReadAfterStartUpIsRebuiltThere) {
  testkit::ProgramHarness h(numbered_products(3000));
  ASSERT_FALSE(h.start().program_ended);
  table::Engine& engine = h.run().engine;
  engine.close_all();
  const std::filesystem::path file = h.home() / "NAME.NTX";
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto header = table::decode_index_header(bytes, bytes.size());
  ASSERT_TRUE(header);
  ASSERT_GE(header->page_count(), 3u);
  const std::size_t last_page = header->entries_offset + std::size_t{header->entries_per_page} *
                                                             (header->page_count() - 1) *
                                                             header->entry_size();
  bytes[last_page + 2] ^= 0x10;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  restart(h);
  EXPECT_NE(h.text_at(5, 0, 12), "Indexing by:");
  h.run().screen.say(10, 0, "the screen in use");
  ASSERT_TRUE(engine.seek(table::Value::text("P02999")));
  EXPECT_EQ(engine.recno(), 3000u);
  EXPECT_EQ(h.text_at(10, 0, 17), "the screen in use");
  EXPECT_TRUE(engine.index_matches_table("NAME"));
}

// Start-up reads a fixed number of bytes of each index however large the catalog: the six
// headers, NAME's again when it is opened, and NAME's first page of entries (16 KB at most,
// with its sum).
TEST(IndexHealing, StartUpReadsAFixedAmountOfEachIndex) {
  for (const int count : {20, 6000}) {
    testkit::ProgramHarness h(numbered_products(count));
    ASSERT_FALSE(h.start().program_ended);
    h.run().engine.close_all();
    const std::uint64_t before = h.run().engine.index_bytes_read();
    restart(h);
    EXPECT_NE(h.text_at(5, 0, 12), "Indexing by:");
    EXPECT_LE(h.run().engine.index_bytes_read() - before,
              7 * table::index_header_limit + 16 * 1024 + 8)
        << count;
  }
}

// How much of a file the system holds in its cache: what was read of it from disk, read-ahead
// included, whoever read it.
std::uint64_t cached_bytes(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(file));
  const long page = sysconf(_SC_PAGESIZE);
  std::uint64_t cached = 0;
  void* map = size ? mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (map != MAP_FAILED) {
    std::vector<unsigned char> resident((size + static_cast<std::size_t>(page) - 1) /
                                        static_cast<std::size_t>(page));
    if (mincore(map, size, resident.data()) == 0)
      for (const unsigned char r : resident)
        cached += (r & 1u) ? static_cast<std::uint64_t>(page) : 0;
    munmap(map, size);
  }
  ::close(fd);
  return cached;
}

void drop_from_cache(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The same, counted by the system instead of the program: with the six files out of the cache,
// start-up brings in the same few pages of each at any catalog size, not the whole file nor
// the megabytes that reading straight through would fetch ahead.
TEST(IndexHealing, StartUpBringsInAFewPagesOfEachIndexFromDisk) {
  const char* files[] = {"TYPE.NTX",    "NAME.NTX",    "VENDOR.NTX",
                         "LIBNAME.NTX", "RELDATE.NTX", "ADDDATE.NTX"};
  for (const int count : {2000, 100000}) {
    testkit::ProgramHarness h(numbered_products(count));
    ASSERT_FALSE(h.start().program_ended);
    h.run().engine.close_all();
    for (const char* file : files) {
      drop_from_cache(h.home() / file);
      if (cached_bytes(h.home() / file) > 0)
        GTEST_SKIP() << "the system keeps " << file << " cached";
    }
    restart(h);
    EXPECT_NE(h.text_at(5, 0, 12), "Indexing by:");
    if (count == 100000) {
      ASSERT_GT(std::filesystem::file_size(h.home() / "NAME.NTX"), 2u << 20);
    }
    for (const char* file : files)
      EXPECT_LE(cached_bytes(h.home() / file), 96u * 1024) << file << " of " << count;
  }
}

// LIBNAME built on "upper(catname)" by the removal of installed products finds lower-case
// library names; healing it must not fall back to the key that cannot.
TEST(IndexHealing, RebuiltIndexesKeepTheKeyTheyWereBuiltOn) {
  testkit::EditionSpec spec = products({"Alpha"});
  spec.products.push_back({.name = "Zeta", .catname = "zeta"});
  testkit::ProgramHarness h(spec);
  ASSERT_FALSE(h.start().program_ended);
  table::Engine& engine = h.run().engine;
  engine.index_on("upper(catname)", "LIBNAME");
  engine.close_all();
  spec.products.push_back({.name = "Omega", .catname = "omega"});
  testkit::write_edition(h.home(), spec);
  restart(h);
  EXPECT_EQ(engine.index_file_key("LIBNAME"), "upper(catname)");
  EXPECT_EQ(engine.index_file_key("NAME"), "uppe(name)");
  engine.set_index("LIBNAME");
  EXPECT_TRUE(engine.seek(table::Value::text("OMEGA")));
}

}  // namespace
}  // namespace tarnix::startup
