/*
 * Provides the editions that report tests print and the comparison of the output with stored
 * golden files. One edition is given as a spec for the harness to write; the other is written
 * straight over the product table in an existing program directory. expect_golden() compares bytes
 * exactly and shows both sides in readable form on a mismatch, or rewrites the stored file when
 * TARNIX_UPDATE_GOLDEN is set.
 */
#include "testkit/report_editions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sample/product_schema.h"
#include "tablewriter/table_writer.h"

namespace tarnix::testkit::report_editions {
namespace {

std::filesystem::path golden_path(std::string_view name) {
  return std::filesystem::path(TARNIX_SOURCE_DIR) / "tests/reports/golden" / std::string(name);
}

// Control bytes and bytes above 0x7E shown as \xNN, line ends kept, so a failure reads well.
std::string visible(const std::string& bytes) {
  std::ostringstream out;
  // Unsigned, so that a byte such as 0x82 stays 130: as a negative char it would pass for a
  // control byte and index the digits out of range. Here c >> 4 is 8 and c & 15 is 2, giving \x82.
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out << "\\n\n";
    } else if (c < 0x20 || c > 0x7E) {
      static const char* hex = "0123456789ABCDEF";
      out << "\\x" << hex[c >> 4] << hex[c & 15];
    } else {
      out << c;
    }
  }
  return out.str();
}

}  // namespace

Product product(std::string name, std::string type, std::string reldate, double disknum,
                std::string catname, std::string descriptio) {
  // Fields not set here keep the defaults of Product, such as the vendor "Vendor".
  Product p;
  p.name = std::move(name);
  p.type = std::move(type);
  p.reldate = std::move(reldate);
  p.disknum = disknum;
  p.catname = std::move(catname);
  p.descriptio = std::move(descriptio);
  return p;
}

// The rows are in no sorted order and cover the edge cases: an empty date, library name and
// description, disk number 0, two products on disk 1, and disk 10, which as text would sort before
// 2. The literal after \x9C is split because the 5 would otherwise be read as part of the hex
// escape.
EditionSpec memo_edition() {
  EditionSpec spec;
  spec.products = {
      product("Zip Tools", "ARC", "19930304", 2, "PKTOOLS",
              "Packs and unpacks archives; keeps paths, dates and attributes, tests archives "
              "for damage, and repairs what can be repaired."),
      product("Quest", "GAM", "", 1, "QUEST",
              "Caf\x82 adventure for two, \x9C"
              "5 shareware fee."),
      product("Blank library name", "ARC", "19920101", 3, "",
              "No library file name: left out of the type report."),
      product("Not in library", "GAM", "19911231", 0, "NOTLIB",
              "Listed by type, never by disk number."),
      product("Arcade", "GAM", "19920615", 1, "ARCADE",
              "Seven classic arcade games in one menu: maze, asteroids, paddle, invaders, frog, "
              "snake and breakout. Each game keeps a table of high scores, supports the keyboard "
              "and the joystick, and runs on any display from CGA to VGA. The registered edition "
              "adds two-player modes, a level editor for the maze and the breakout games, sound "
              "card music, and a printed manual of forty pages with hints for every level and a "
              "map of each maze in the collection."),
      product("Unpack", "ARC", "19940101", 10, "UNPACK", ""),
  };
  return spec;
}

void write_character_edition(const std::filesystem::path& home) {
  std::vector<tools::FieldSpec> fields = tools::product_schema();
  for (auto& field : fields) {
    // Replaces the description's definition with a character field of width 40 and leaves the rest
    // of the schema as it is.
    if (field.name == "DESCRIPTIO") field = {"DESCRIPTIO", 'C', 40, 0};
  }
  tools::TableWriter writer;
  writer.add_fields(fields);
  writer.add_named({{"NAME", "Sm\x94rg\x86sbord"},
                    {"TYPE", "GAM"},
                    {"CATNAME", "SMORG"},
                    {"DISKNUM", "1"},
                    {"RELDATE", "19930707"},
                    {"DESCRIPTIO", "Table game for four"}});
  // The description is exactly 40 characters long, so it fills the field with no trailing blank.
  // RELDATE is not given for this row.
  writer.add_named({{"NAME", "Full width"},
                    {"TYPE", "ARC"},
                    {"CATNAME", "FULLW"},
                    {"DISKNUM", "2"},
                    {"DESCRIPTIO", "Forty characters fill this field, a-z:/;"}});
  // Removed before writing, so that a memo file found beside the table afterwards cannot be left
  // over from the edition being replaced. A missing file is no error.
  std::filesystem::remove(home / "TARNIX.DBT");
  writer.write((home / "TARNIX").string());
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expect_golden(std::string_view name, const std::string& actual) {
  const auto path = golden_path(name);
  // Being set is enough, even to an empty value. Nothing is compared in this mode, so the test
  // passes whatever the output is.
  if (std::getenv("TARNIX_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  // A missing golden file reads as an empty string, so the comparison fails and shows the actual
  // output, unless that is empty too.
  const std::string expected = read_bytes(path);
  EXPECT_EQ(expected, actual) << "golden " << name << "\nexpected:\n"
                              << visible(expected) << "\nactual:\n"
                              << visible(actual);
}

}  // namespace tarnix::testkit::report_editions
