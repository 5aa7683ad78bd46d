// The record screen as drawn for one product: positions, widths, colours and what each
// redraw overwrites from the previous record.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/table/engine.h"
#include "program/program_run.h"
#include "record/product_screen.h"
#include "record/record_text.h"
#include "record_fixture.h"
#include "testkit/program_harness.h"

namespace tarnix::record {
namespace {

// Attribute bytes hold the background in the high digit and the foreground in the low one: 0x17 is
// white (7) on blue (1).
constexpr int kNorm = 0x17;     // w/b
constexpr int kField = 0x70;    // the default input field colour, never changed
constexpr int kReverse = 0x70;  // n/w
constexpr int kHi = 0x1E;       // +gr/b

// Pads with blanks on the right, but also cuts text longer than `width`, so an expected value must
// fit its field.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A framed row with `texts` placed at their columns.
std::string framed_row(const std::vector<std::pair<int, std::string>>& texts) {
  // Starts from blanks, so comparing a whole row also proves that nothing stray stands between the
  // listed texts. 0xBA is the double vertical line of the DOS character set.
  std::string row(80, ' ');
  row[0] = '\xBA';
  row[79] = '\xBA';
  for (const auto& [col, text] : texts)
    row.replace(static_cast<std::size_t>(col), text.size(), text);
  return row;
}

// The shared starting record: nearly every field has a distinct value, so a value drawn in the
// wrong place shows up. Tests copy it and change just the fields they are about.
testkit::Product full_product() {
  testkit::Product p;
  p.name = "Alpha Quest";
  p.vendor = "Acme Soft";
  p.goodaddres = "M";
  p.address1 = "1 Main St";
  p.address2 = "Suite 2";
  p.address3 = "Springfield";
  p.country = "Freedonia";
  p.phones = "555-0100";
  p.type = "GAM";
  p.price = "$10";
  p.reldate = "19910315";
  p.adddate = "19920101";
  p.filesize = 12345;
  p.disknum = 7;
  p.catname = "ALPHA";
  p.display = "VGA";
  p.joystick = "R";
  p.mouse = "S";
  p.players = "1-2";
  p.descriptio = "A short description.";
  p.docfile = "README.TXT";
  return p;
}

// Draws the record the pointer is on and stops at the key wait.
void draw(testkit::ProgramHarness& h) {
  // Keys queued beforehand are used first; the call then ends because the screen asks for a key
  // and none is left. That ending proves the drawing was completed and the screen was not left
  // some other way.
  const testkit::Ended ended = h.call([&] { gameedit(h.run()); });
  ASSERT_TRUE(ended.keys_ran_out);
}

TEST(RecordScreen, DrawsEveryElementAtItsPlaceWidthAndColour) {
  testkit::ProgramHarness h({.products = {full_product()}});
  h.start();
  draw(h);
  // The title and notice centred over the frame's top line, a blank on each side.
  EXPECT_EQ(h.row(0), "\xC9" + std::string(6, '\xCD') +
                          " Tarnix Product Directory, (c) 1994 Bramblewood Software Archive " +
                          std::string(7, '\xCD') + "\xBB");
  EXPECT_SHOWN(h, 24, 0, "\xC8\xCD");
  // The name fills columns 8 to 37, its full 30, and the disk number is right-aligned in three
  // columns from 65, so 7 appears as two blanks and the digit.
  EXPECT_EQ(h.row(1), framed_row({{3, "Name"},
                                  {8, padded("Alpha Quest", 30)},
                                  {39, "On Korvel disk#, filename"},
                                  {65, "  7"},
                                  {69, "ALPHA"}}));
  EXPECT_EQ(h.row(2),
            framed_row({{3, "Vendor "}, {11, "Acme Soft"}, {42, "Moved, no forwarding address "}}));
  // The stored date 19920101 is shown month first with a two-digit year.
  EXPECT_EQ(h.row(3),
            framed_row(
                {{3, "Address"}, {11, "1 Main St"}, {42, "Entry last updated"}, {61, "01/01/92"}}));
  EXPECT_EQ(h.row(4), framed_row({{11, "Suite 2"}}));
  EXPECT_EQ(h.row(5), framed_row({{11, "Springfield"}}));
  EXPECT_EQ(h.row(6), framed_row({{11, "Freedonia"}}));
  EXPECT_EQ(h.row(7), framed_row({{3, "Phone"}, {9, "555-0100"}}));
  EXPECT_EQ(h.row(8), framed_row({{3, "Type"},
                                  {8, "GAM"},
                                  {19, "Price"},
                                  {25, "$10"},
                                  {36, "Released"},
                                  {45, "03/15/91"},
                                  {54, "File size"},
                                  {64, "   12345"}}));
  EXPECT_EQ(h.row(9), framed_row({{3, "Display"},
                                  {11, "VGA"},
                                  {15, "Joystick"},
                                  {24, "Required "},
                                  {34, "Mouse"},
                                  {40, "Supported"},
                                  {51, "#People"},
                                  {59, "1-2"}}));
  // The description takes columns 3 to 76, which is where the width of 74 comes from.
  EXPECT_EQ(h.text_at(10, 3, 74), padded("A short description.", 74));
  EXPECT_EQ(h.text_at(23, 1, 78), std::string(testing::not_installed_keys_row));

  // Colours are checked on both sides of a field's edge, as at columns 37 and 38, because trailing
  // blanks in the text alone cannot show where a field ends.
  EXPECT_EQ(h.attribute(1, 3), kNorm);
  EXPECT_EQ(h.attribute(1, 8), kField);
  EXPECT_EQ(h.attribute(1, 37), kField);  // the name field at its full stored width
  EXPECT_EQ(h.attribute(1, 38), kNorm);
  EXPECT_EQ(h.attribute(2, 42), kNorm);  // the address status is plain text
  EXPECT_EQ(h.attribute(9, 24), kField);
  // All four description rows are coloured to their last column, although this text fills just the
  // first.
  for (int row = 10; row <= 13; ++row) EXPECT_EQ(h.attribute(row, 76), kReverse) << row;
  EXPECT_EQ(h.attribute(10, 77), kNorm);
  EXPECT_EQ(h.attribute(14, 20), kNorm);  // no heading without additional information
  EXPECT_EQ(h.attribute(23, 1), kReverse);
  EXPECT_EQ(h.attribute(23, 78), kReverse);
}

TEST(RecordScreen, EveryAddressCodeAndHardwareCode) {
  const std::vector<std::pair<std::string, std::string>> addresses = {
      {"Y", ""},
      {"N", "Last known data for vendor"},
      {"M", "Moved, no forwarding address"},
      {"U", "Vendor unknown to Post Office"},
      {"O", "Vendor out of business"},
      {"Q", ""}};
  // Parallel to the address list and of the same length, since one index serves both. Neighbouring
  // entries differ except where the list wraps round.
  const std::vector<std::pair<std::string, std::string>> hardware = {
      {"R", "Required "}, {"S", "Supported"}, {"N", "         "},
      {"", "         "},  {"S", "Supported"}, {"R", "Required "}};
  testkit::EditionSpec edition;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    testkit::Product p = full_product();
    p.name = "P" + std::to_string(i);
    p.goodaddres = addresses[i].first;
    p.joystick = hardware[i].first;
    // The mouse takes the next entry, so the two words usually differ and a mix-up would be seen:
    // product 0 has R for the joystick and S for the mouse. The last product wraps to entry 0.
    p.mouse = hardware[(i + 1) % hardware.size()].first;
    edition.products.push_back(p);
  }
  testkit::ProgramHarness h(edition);
  h.start();
  // From the record with the longest status on, so that each shorter one must overwrite it.
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    // Record numbers start at 1, while the vectors start at 0.
    h.run().engine.go_to(static_cast<std::uint32_t>(i + 1));
    draw(h);
    // Reading all 29 columns catches the tail of a longer status left by the previous record.
    EXPECT_EQ(h.text_at(2, 42, 29), padded(addresses[i].second, 29)) << addresses[i].first;
    EXPECT_EQ(h.text_at(9, 24, 9), hardware[i].second) << "joystick " << hardware[i].first;
    EXPECT_EQ(h.text_at(9, 40, 9), hardware[(i + 1) % hardware.size()].second);
  }
}

TEST(RecordScreen, BlankLibraryFileNameShowsTheNameAloneAndCountsAsNotInstalled) {
  testkit::Product p = full_product();
  p.catname = "";
  testkit::ProgramHarness h({.products = {p}});
  h.start();
  // The directory matches the usual catalog name, but this product's name is blank, so finding it
  // would mean a lookup with the wrong value.
  std::filesystem::create_directory(h.home() / "ALPHA");  // must not matter
  draw(h);
  // From the column after the name field to the last one inside the frame, 38 to 78: neither
  // caption nor disk number may appear.
  EXPECT_EQ(h.text_at(1, 38, 41), std::string(41, ' '));
  EXPECT_EQ(h.text_at(23, 1, 78), std::string(testing::not_installed_keys_row));
}

TEST(RecordScreen, AnUpdateEditionCaptionsTheDiskAsAnUpdateDisk) {
  testkit::Product main_library = full_product();
  // Under the UPDATE flag, disk number 0 selects the main library caption; the second product
  // keeps 7 and gets the update disk caption.
  main_library.disknum = 0;
  testkit::ProgramHarness h({.products = {main_library, full_product()}});
  h.start();
  h.run().set_flag("UPDATE", true);
  h.run().engine.go_to(1);
  draw(h);
  EXPECT_EQ(
      h.row(1),
      framed_row(
          {{3, "Name"}, {8, "Alpha Quest"}, {39, " Main library file name:"}, {64, "ALPHA"}}));
  h.run().engine.go_to(2);
  draw(h);
  // The number is now two columns wide at 61 and the file name starts at 64, where the ordinary
  // edition has them at 65 and 69.
  EXPECT_EQ(h.row(1), framed_row({{3, "Name"},
                                  {8, "Alpha Quest"},
                                  {39, "Update Disk, Filename"},
                                  {61, " 7"},
                                  {64, "ALPHA"}}));
}

TEST(RecordScreen, InstalledProductGetsTheRunKeyLine) {
  testkit::ProgramHarness h({.products = {full_product()}});
  h.start();
  // An empty directory named after the product is enough to count as installed.
  std::filesystem::create_directory(h.home() / "ALPHA");
  draw(h);
  EXPECT_EQ(h.text_at(23, 1, 78), std::string(testing::installed_keys_row));
  // Drawing the screen must leave no such file behind in the product's directory.
  EXPECT_FALSE(std::filesystem::exists(h.home() / "ALPHA" / "deleteme.!!!"));
}

// Lines end in CR LF and count from 1, so a row's text tells which line of the memo was drawn
// there.
std::string numbered_lines(int count, const std::string& word) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += word + " line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(RecordScreen, AdditionalInformationShowsEightLinesUnderItsHeading) {
  testkit::Product p = full_product();
  p.advert = numbered_lines(10, "Advert");
  testkit::Product two = full_product();
  two.name = "Beta";
  two.advert = numbered_lines(2, "Two");
  testkit::ProgramHarness h({.products = {p, two}});
  h.start();
  draw(h);
  EXPECT_SHOWN(h, 14, 20, "Additional Information:");
  EXPECT_EQ(h.attribute(14, 20), kHi);
  EXPECT_EQ(h.text_at(15, 3, 74), padded("Advert line 1", 74));
  EXPECT_EQ(h.text_at(22, 3, 74), padded("Advert line 8", 74));
  EXPECT_EQ(h.attribute(22, 76), kReverse);
  h.run().engine.go_to(2);
  draw(h);
  EXPECT_EQ(h.text_at(16, 3, 74), padded("Two line 2", 74));
  EXPECT_EQ(h.text_at(17, 3, 74), std::string(74, ' '));  // beyond the text: left as cleared
  EXPECT_EQ(h.attribute(17, 3), kNorm);
}

TEST(RecordScreen, PagingToAShortRecordLeavesNothingOfTheLongOne) {
  testkit::Product long_one = full_product();
  long_one.name = "Alpha";
  // The unbroken run of 300 characters is wider than the 74 columns, so it has to spill over
  // several rows and leave plenty to erase.
  long_one.descriptio = std::string(300, 'x') + " and more words to wrap onto further lines";
  long_one.advert = numbered_lines(9, "Advert");
  long_one.goodaddres = "U";
  testkit::Product short_one = full_product();
  short_one.name = "Beta";
  short_one.descriptio = "One line.";
  // A single blank must count as no additional information, so the heading is expected to vanish
  // too.
  short_one.advert = " ";
  short_one.goodaddres = "Y";
  testkit::ProgramHarness h({.products = {long_one, short_one}});
  h.start();
  // Queued before drawing: the long record is drawn first, the key pages to the short one, and the
  // wait after that ends the call.
  h.keys("{PgDn}");
  draw(h);
  EXPECT_SHOWN(h, 1, 8, "Beta");
  EXPECT_EQ(h.text_at(10, 3, 74), padded("One line.", 74));
  for (int row = 11; row <= 13; ++row) {
    EXPECT_EQ(h.text_at(row, 3, 74), std::string(74, ' ')) << row;
    // The description rows lose their text but keep their colour, unlike the area below them.
    EXPECT_EQ(h.attribute(row, 3), kReverse) << row;
  }
  // This covers the heading row and the eight text rows across the full inner width, not just the
  // text columns.
  for (int row = 14; row <= 22; ++row) {
    EXPECT_EQ(h.text_at(row, 1, 78), std::string(78, ' ')) << row;
  }
  EXPECT_EQ(h.text_at(2, 42, 29), std::string(29, ' '));
}

}  // namespace
}  // namespace tarnix::record
