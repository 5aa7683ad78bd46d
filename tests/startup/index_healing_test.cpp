// Index files that no longer match the product table are rebuilt at start-up, with the same
// progress line as a missing NAME index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/screen/screen.h"
#include "platform/table/engine.h"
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

TEST(IndexHealing, DamagedIndexIsRebuilt) {
  testkit::ProgramHarness h(products({"Alpha", "Charlie"}));
  ASSERT_FALSE(h.start().program_ended);
  h.run().engine.close_all();
  std::ofstream(h.home() / "VENDOR.NTX", std::ios::binary | std::ios::trunc) << "not an index";
  restart(h);
  EXPECT_EQ(h.text_at(5, 0, 12), "Indexing by:");
  EXPECT_TRUE(h.run().engine.index_matches_table("VENDOR"));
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
