// tarnix search QUERY through the real binary, and the export's DELETED column.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

// Checks what search and export print for three products chosen so that the queries tell them
// apart. One word stands in the name of one record and only in the description of another, accents
// are stored as code page 437 bytes, and one record is marked deleted. Each test builds its own
// edition from catalog(), so nothing passes from one to the other.
EditionSpec catalog() {
  EditionSpec spec;
  spec.products = {
      {.name = "Caf\x82 Racer",
       .vendor = "M\x94ll Games",
       .type = "GAM",
       .reldate = "19930115",
       .disknum = 2,
       .catname = "CAFERACE",
       .descriptio = "Fast bikes"},
      {.name = "Bike Shed",
       .vendor = "Orchard",
       .type = "ARC",
       .reldate = "19920610",
       .disknum = 1,
       .catname = "BIKESHED",
       .descriptio = "A caf\x82 for bikes"},
      {.name = "Old Bike",
       .vendor = "Orchard",
       .type = "ARC",
       .disknum = 1,
       .catname = "OLDBIKE",
       .deleted = true},
  };
  return spec;
}

TEST(CliQuery, RankedAccentBlindAndDeletedOnlyWhenAsked) {
  const CliEdition edition(catalog());
  const CommandResult cafe = edition.tarnix({"search", "CAFE"});
  ASSERT_EQ(cafe.status, 0) << cafe.err;
  // The name match comes before the description match.
  const auto racer = cafe.out.find("CAFERACE"), shed = cafe.out.find("BIKESHED");
  ASSERT_NE(racer, std::string::npos);
  ASSERT_NE(shed, std::string::npos);
  EXPECT_LT(racer, shed);
  EXPECT_NE(cafe.out.find("Café Racer"), std::string::npos);  // UTF-8 out

  // CAFERACE matches "bike" through its description "Fast bikes", and the excluded vendor takes it
  // out again.
  const CommandResult bikes = edition.tarnix({"search", "bike -vendor:möll"});
  EXPECT_NE(bikes.out.find("BIKESHED"), std::string::npos);
  EXPECT_EQ(bikes.out.find("CAFERACE"), std::string::npos);
  EXPECT_EQ(bikes.out.find("OLDBIKE"), std::string::npos);
  EXPECT_NE(edition.tarnix({"search", "bike deleted"}).out.find("OLDBIKE"), std::string::npos);
  // The double quotes are part of the argument, so the minus covers the whole phrase: BIKESHED has
  // "bikes" but not "fast bikes" and stays.
  const CommandResult unlike = edition.tarnix({"search", "bike", "-\"fast bikes\""});
  EXPECT_EQ(unlike.status, 0) << unlike.err;
  EXPECT_NE(unlike.out.find("BIKESHED"), std::string::npos);
  EXPECT_EQ(unlike.out.find("CAFERACE"), std::string::npos);

  // "orchrd" is Orchard with one letter missing. The remark about it goes to standard error, apart
  // from the JSON.
  const CommandResult typo = edition.tarnix({"search", "orchrd", "--json"});
  EXPECT_NE(typo.err.find("within one typing error"), std::string::npos);
  EXPECT_NE(typo.out.find("\"CATNAME\":\"BIKESHED\""), std::string::npos);

  const CommandResult bad = edition.tarnix({"search", "year:soon"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("year:soon"), std::string::npos);
  EXPECT_EQ(edition.tarnix({"search", "bike", "--name", "b"}).status, 2);
}

TEST(CliQuery, ExportsSayWhichRecordsAreDeleted) {
  const CliEdition edition(catalog());
  const CommandResult csv = edition.tarnix({"export", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find(",RUNCOMMAND,DELETED\r\n"), std::string::npos);
  const auto old_bike = csv.out.find("OLDBIKE,");
  ASSERT_NE(old_bike, std::string::npos);
  // The last column is read back from the end of the record's line: `,true` is 5 characters and CR
  // LF 2, hence 7; `,false` below takes 6 and 8.
  EXPECT_EQ(csv.out.substr(csv.out.find("\r\n", old_bike) - 5, 7), ",true\r\n");
  const auto bike_shed = csv.out.find("BIKESHED,");
  EXPECT_EQ(csv.out.substr(csv.out.find("\r\n", bike_shed) - 6, 8), ",false\r\n");
  const CommandResult json = edition.tarnix({"export", "json"});
  EXPECT_NE(json.out.find("\"CATNAME\":\"OLDBIKE\",\"DISPLAY\""), std::string::npos);
  // OLDBIKE is the one deleted record, so this ending can come only from its line.
  EXPECT_NE(json.out.find(",\"DELETED\":true}"), std::string::npos);
}

}  // namespace
}  // namespace tarnix::testkit
