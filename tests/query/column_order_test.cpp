// The list's column sorts over a small edition whose names and vendors share long prefixes,
// differ in case and accents, and leave years, disks and dates blank.
#include "query/column_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "query/catalog.h"
#include "query/search.h"
#include "tablewriter/table_writer.h"
#include "testkit/temp_dir.h"

namespace tarnix::query {
namespace {

using Files = std::vector<std::string>;

TEST(ColumnOrder, WholeTextBothWaysTiesByNameBlanksLast) {
  const testkit::TempDir dir("column-order-test");
  tools::TableWriter writer;
  writer.add_field("NAME", 'C', 30);
  writer.add_field("VENDOR", 'C', 30);
  writer.add_field("TYPE", 'C', 10);
  writer.add_field("RELDATE", 'D');
  writer.add_field("ADDDATE", 'D');
  writer.add_field("DISKNUM", 'N', 3);
  writer.add_field("CATNAME", 'C', 8);
  // "\xA0" is a-acute in code page 437: it folds to "a".
  writer.add_record(
      {"Amber Abacus Maker", "Kestrelmere Softworks", "UTL", "19930101", "20240105", "3", "MAKER"});
  writer.add_record({"Amber Abacus", "Kestrelmere Games", "GAM", "", "20230101", "", "ABACUS"});
  writer.add_record({"\xA0MBER ABACUS PLUS", "Acme", "ARC", "19900101", "", "12", "PLUS"});
  writer.add_record(
      {"Kestrel", "KESTRELMERE SOFTWARE", "GAM", "19910101", "20240105", "12", "KESTREL"});
  writer.add_record({"Zap", "kestrelmere games", "GAM", "", "20220101", "1", "ZAP"});
  writer.write(dir / "TARNIX");
  const std::string base = dir / "TARNIX";
  const Catalog catalog(table::TableFiles{base + ".DBF", "TARNIX.DBF", "", ""});

  std::vector<Hit> every = search(catalog, parse(""), {}).hits;
  ASSERT_EQ(every.size(), 5u);
  // The order the hits come in must not matter.
  std::reverse(every.begin(), every.end());
  const auto sorted = [&](SortBy sort, bool descending) {
    std::vector<Hit> hits = every;
    order_by_column(catalog, hits, sort, descending);
    Files files;
    for (const Hit& hit : hits) files.emplace_back(catalog.text(hit.recno, Column::File));
    return files;
  };
  const struct {
    SortBy sort;
    bool descending;
    Files expected;
  } cases[] = {
      {SortBy::Name, false, {"ABACUS", "MAKER", "PLUS", "KESTREL", "ZAP"}},
      {SortBy::Name, true, {"ZAP", "KESTREL", "PLUS", "MAKER", "ABACUS"}},
      // the two "kestrelmere games" tie and go by name in both directions
      {SortBy::Vendor, false, {"PLUS", "ABACUS", "ZAP", "KESTREL", "MAKER"}},
      {SortBy::Vendor, true, {"MAKER", "KESTREL", "ABACUS", "ZAP", "PLUS"}},
      {SortBy::Type, false, {"PLUS", "ABACUS", "KESTREL", "ZAP", "MAKER"}},
      {SortBy::Type, true, {"MAKER", "ABACUS", "KESTREL", "ZAP", "PLUS"}},
      // no year or disk: last either way, by name
      {SortBy::Year, false, {"PLUS", "KESTREL", "MAKER", "ABACUS", "ZAP"}},
      {SortBy::Year, true, {"MAKER", "KESTREL", "PLUS", "ABACUS", "ZAP"}},
      {SortBy::Disk, false, {"ZAP", "MAKER", "PLUS", "KESTREL", "ABACUS"}},
      {SortBy::Disk, true, {"PLUS", "KESTREL", "MAKER", "ZAP", "ABACUS"}},
      // newest first unless descending; no date last
      {SortBy::RecentlyAdded, false, {"MAKER", "KESTREL", "ABACUS", "ZAP", "PLUS"}},
      {SortBy::RecentlyAdded, true, {"ZAP", "ABACUS", "MAKER", "KESTREL", "PLUS"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sorted(c.sort, c.descending), c.expected)
        << static_cast<int>(c.sort) << (c.descending ? " descending" : "");
  }
  // Relevance keeps the search's order, or turns it round.
  EXPECT_EQ(sorted(SortBy::Relevance, true), Files({"ABACUS", "MAKER", "PLUS", "KESTREL", "ZAP"}));
}

}  // namespace
}  // namespace tarnix::query
