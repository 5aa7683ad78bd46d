// The table engine, opening the sample edition the way the program does, sees exactly the values
// the maker wrote: the two sides of the table format agree.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "file_bytes.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "sample/sample_edition.h"

namespace tarnix::tools {
namespace {

std::string trailing_trimmed(std::string text) {
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Brings an engine value into the form read_rows() gives. Numbers are rounded to whole ones, so
// this suits tables whose numeric fields hold no decimals.
std::string as_written(const table::Value& value) {
  switch (value.type()) {
    case 'N':
      return std::to_string(std::llround(value.as_number()));
    case 'D':
      return trailing_trimmed(table::format_yyyymmdd(value.as_date()));
    case 'L':
      return value.as_logical() ? "T" : "F";
    default:
      return trailing_trimmed(value.as_text());
  }
}

TEST(EngineReadsSample, EveryFieldOfEveryRecordAsWritten) {
  testing::TempDir dir;
  make_sample_edition(dir.path(), {.seed = 5, .products = 80, .with_library = false});
  const auto rows = testing::read_rows(dir / "TARNIX");
  table::Engine engine;
  engine.use(dir / "TARNIX.DBF", "DBUTIL");
  ASSERT_EQ(engine.reccount(), rows.size());
  for (std::uint32_t recno = 1; recno <= rows.size(); ++recno) {
    engine.go_to(recno);
    // Record numbers start at 1, the rows at 0: record 1 is rows[0].
    const testing::Row& row = rows[recno - 1];
    EXPECT_EQ(engine.deleted(), row.at("_DELETED") == "*") << recno;
    for (const table::FieldInfo& field : engine.fields())
      EXPECT_EQ(as_written(engine.field(field.name)), row.at(field.name))
          << "record " << recno << " field " << field.name;
  }
  // The index key is the name in upper case, so the prefix sought must be in upper case too.
  engine.index_on("uppe(name)", dir / "name.ntx");
  engine.set_index(dir / "name.ntx");
  const std::string prefix = upper(rows[0].at("NAME").substr(0, 4));
  EXPECT_TRUE(engine.seek(table::Value::text(prefix))) << prefix;
  // Several names may begin with the same four letters and the seek may stop at another of them,
  // so just those letters are compared, not the record number.
  EXPECT_EQ(upper(engine.field("NAME").as_text().substr(0, 4)), prefix);
}

}  // namespace
}  // namespace tarnix::tools
