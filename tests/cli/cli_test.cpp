// The scripting commands, run through the real binary on small editions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

// Record order (ZEBRA, APPLE, APRICOT) differs from name order on purpose, so a test can tell
// which one a command used. The lower-case "apple cart" would sort after "Zebra Paint" by plain
// byte value, but comes first when compared in upper case. APRICOT carries the edge cases: a blank
// release date, disk 0 and a code page 437 byte.
EditionSpec catalog() {
  EditionSpec spec;
  spec.products = {
      {.name = "Zebra Paint",
       .vendor = "Stripe Works",
       .type = "GAM",
       .reldate = "19930115",
       .adddate = "19940301",
       .disknum = 2,
       .catname = "ZEBRA",
       .descriptio = "Paints stripes"},
      {.name = "apple cart",
       .vendor = "Orchard",
       .type = "ARC",
       .reldate = "19920610",
       .adddate = "19940110",
       .disknum = 1,
       .catname = "APPLE",
       .descriptio = "Packs files, \"fast\", with commas",
       .advert = "Line one\r\nLine two"},
      {.name = "Apricot Zip",
       .vendor = "Orchard",
       .type = "ARC",
       .reldate = "",
       .adddate = "19931201",
       .disknum = 0,
       .catname = "APRICOT",
       .descriptio = "Caf\x82 edition"},
  };
  return spec;
}

// Splits at line feeds without counting a final one as an extra row: "a\nb\n" gives two rows,
// "a\n\nb" gives three with an empty one in the middle, and empty text gives none. The row counts
// in the tests rely on this.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // For a last line without a line feed, `end` is npos and the length is far too large; substr
    // cuts it to what is left, and the check below ends the loop before `start` would wrap.
    out.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

TEST(CliSearch, FindsByPrefixInIndexOrderAndSaysNothingWhenNoneMatch) {
  CliEdition edition(catalog());
  const CommandResult found = edition.tarnix({"search", "--name", "ap"});
  ASSERT_EQ(found.status, 0) << found.err;
  const auto rows = lines(found.out);
  ASSERT_EQ(rows.size(), 3u) << found.out;  // heading and two products, upper-case name order
  EXPECT_TRUE(rows[0].starts_with("FILE"));
  EXPECT_TRUE(rows[1].starts_with("APPLE     apple cart"));
  EXPECT_TRUE(rows[2].starts_with("APRICOT   Apricot Zip"));
  // Columns are as wide as their fields: NAME and VENDOR 30, TYPE 10.
  EXPECT_EQ(rows[1].substr(10, 32), "apple cart                      ");
  // Two blanks separate the columns. The file name takes 8 + 2, so NAME starts at 10, VENDOR at 10
  // + 32 = 42 and TYPE at 42 + 32 = 74; the 12 characters compared are TYPE's 10 and its gap.
  EXPECT_EQ(rows[1].substr(74, 12), "ARC         ");

  // A search without matches is a success: status 0 and the heading as the single row.
  const CommandResult none = edition.tarnix({"search", "--vendor", "nobody"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(lines(none.out).size(), 1u);
}

TEST(CliSearch, DatesTextAndJson) {
  CliEdition edition(catalog());
  // JSON has no heading, so one row means one product. All three add dates are later than
  // 1993-01-01, so a single match shows that the release date is compared: ZEBRA's 1993-01-15
  // passes, APPLE's 1992-06-10 does not, and APRICOT's blank date does not match either.
  const CommandResult since = edition.tarnix({"search", "--since", "1993-01-01", "--json"});
  ASSERT_EQ(since.status, 0) << since.err;
  ASSERT_EQ(lines(since.out).size(), 1u) << since.out;
  EXPECT_NE(since.out.find("\"CATNAME\":\"ZEBRA\""), std::string::npos);
  EXPECT_NE(since.out.find("\"RELDATE\":\"1993-01-15\""), std::string::npos);

  // Found in the description only; code page 437 comes out as UTF-8.
  const CommandResult text = edition.tarnix({"search", "--text", "café", "--json"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\"CATNAME\":\"APRICOT\""), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Caf\xC3\xA9 edition"), std::string::npos);
  EXPECT_NE(text.out.find("\"RELDATE\":null"), std::string::npos);
}

TEST(CliErrors, UsageAndFailuresGoToStandardError) {
  CliEdition edition(catalog());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 marks a command line that is wrong in itself, status 1 a well-formed request that
  // fails on this edition. The messages are fragments, so the wording around them may change
  // without breaking the test.
  const Case cases[] = {
      {{"search"}, 2, "give exactly one of"},
      {{"search", "--name", "a", "--vendor", "b"}, 2, "give exactly one of"},
      {{"search", "--since", "31/31/99"}, 2, "give the date"},
      {{"show", "NOSUCH"}, 1, "no product has the library file name NOSUCH"},
      {{"show"}, 2, "give one library file name"},
      {{"export", "xml"}, 2, "the formats are"},
      {{"report", "typelist", "--all"}, 2, "always lists"},
      {{"remove", "ZEBRA"}, 1, "ZEBRA is not installed"},
      {{"search", "--bogus"}, 2, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    const CommandResult result = edition.tarnix(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Nothing may reach standard output on failure, or a script reading the pipe would take it for
    // a result.
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
}

TEST(CliErrors, MissingTableNamesThePathTried) {
  EditionSpec spec = catalog();
  // Leaves the edition without its types table; a search by name fails on that too, although it
  // asks for nothing about types.
  spec.write_types = false;
  CliEdition edition(spec);
  const CommandResult result = edition.tarnix({"search", "--name", ""});
  EXPECT_EQ(result.status, 1);
  // Shell users get the host path and the system's reason, not the screens' DOS message.
  const std::string expected =
      (edition.home() / "DBTYPES.DBF").string() + ": No such file or directory";
  EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
}

// A memo file cut short after the table was written: every command that reads a memo names
// the memo file and says it is damaged.
TEST(CliErrors, ACutMemoFileIsNamedByEveryCommandThatReadsMemos) {
  CliEdition edition(catalog());
  // A .DBT file is made of 512-byte blocks, the first being its header. The cut keeps the header
  // and drops the memo blocks, so the file still opens and the damage shows when a memo is
  // fetched.
  std::filesystem::resize_file(edition.home() / "TARNIX.DBT", 512);
  const std::string expected =
      (edition.home() / "TARNIX.DBT").string() + ": damaged, or not a file of the kind expected";
  const std::vector<std::vector<std::string>> commands = {
      {"show", "apple"},
      {"show", "apple", "--json"},
      {"search", "--text", "stripes"},
      {"search", "stripes"},
      {"export", "json", "-o", (edition.home() / "out.json").string()}};
  for (const auto& args : commands) {
    const CommandResult result = edition.tarnix(args);
    EXPECT_EQ(result.status, 1) << args[0];
    EXPECT_NE(result.err.find(expected), std::string::npos) << args[0] << ": " << result.err;
  }
}

TEST(CliShow, PrintsTheRecordWithMemoText) {
  CliEdition edition(catalog());
  // The stored name is APPLE, so this also checks that the lookup ignores case.
  const CommandResult shown = edition.tarnix({"show", "apple"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Name:                apple cart"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Installed:           no"), std::string::npos);
  // The memo is stored with CR LF line ends; for the terminal they become plain line feeds.
  EXPECT_NE(shown.out.find("Additional Information:\nLine one\nLine two\n"), std::string::npos);
  EXPECT_EQ(shown.out.find('\r'), std::string::npos);
}

// The CSV goes back into a table through sqlite3's own CSV reader with the values intact.
TEST(CliExport, CsvReadsBackThroughAnIndependentReader) {
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "no sqlite3";
  CliEdition edition(catalog());
  const auto csv = edition.home() / "out.csv";
  const CommandResult exported = edition.tarnix({"export", "csv", "-o", csv.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const auto result = edition.home() / "query.txt";
  // With --csv, .import creates table p and takes its column names from the first row, so the
  // query also checks the export's headings. The paths go into the command unquoted and must hold
  // no blanks or quotes.
  const std::string command = "sqlite3 :memory: -cmd '.import --csv " + csv.string() +
                              " p' \"select CATNAME, DESCRIPTIO, RELDATE, DISKNUM from p order by "
                              "CATNAME\" >" +
                              result.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  // sqlite3 separates columns with a bar by default. APRICOT's blank date comes back as an empty
  // column, and APPLE's commas and quotes stay inside one value.
  EXPECT_EQ(edition.read("query.txt"),
            "APPLE|Packs files, \"fast\", with commas|1992-06-10|1\n"
            "APRICOT|Caf\xC3\xA9 edition||0\n"
            "ZEBRA|Paints stripes|1993-01-15|2\n");
}

// The table is mapped while it is read: writing the export over it would destroy it.
TEST(CliExport, NeverOverwritesTheEditionsOwnFiles) {
  CliEdition edition(catalog());
  const std::string table = edition.read("TARNIX.DBF");
  // On a case-sensitive file system tarnix.dbf is a different file from TARNIX.DBF, yet it is
  // refused as well.
  for (const char* name : {"TARNIX.DBF", "TARNIX.DBT", "DBTYPES.DBF", "tarnix.dbf", "NEW.NTX"}) {
    const CommandResult result =
        edition.tarnix({"export", "csv", "-o", (edition.home() / name).string()});
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_NE(result.err.find("will not overwrite"), std::string::npos) << result.err;
  }
  EXPECT_EQ(edition.read("TARNIX.DBF"), table);
  // A failed export leaves no half-written file and no temporary one.
  const auto missing_dir = edition.home() / "nodir" / "out.csv";
  EXPECT_EQ(edition.tarnix({"export", "csv", "-o", missing_dir.string()}).status, 1);
  for (const auto& entry : std::filesystem::directory_iterator(edition.home())) {
    // A name that goes on after ".csv", such as out.csv.tmp, counts as a leftover.
    EXPECT_EQ(entry.path().filename().string().find(".csv."), std::string::npos);
  }
}

TEST(CliExport, JsonLinesHoldEveryRecordInRecordOrder) {
  CliEdition edition(catalog());
  const CommandResult exported = edition.tarnix({"export", "json"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const auto rows = lines(exported.out);
  ASSERT_EQ(rows.size(), 3u);
  // ZEBRA comes first because it is the first record, although it is last by name.
  EXPECT_TRUE(rows[0].starts_with("{\"NAME\":\"Zebra Paint\",")) << rows[0];
  // Unlike `show`, the JSON export keeps the memo's CR LF, as escapes.
  EXPECT_NE(rows[1].find("\"ADVERT\":\"Line one\\r\\nLine two\""), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("\"DISKNUM\":1,"), std::string::npos) << rows[1];
}

// Puts `raw` (blank-padded) into a field of every record of the edition's product table, as
// another program could have stored it.
void store_raw(const CliEdition& edition, const std::string& field,
               const std::vector<std::string>& raw) {
  const auto path = edition.home() / "TARNIX.DBF";
  std::string dbf = edition.read("TARNIX.DBF");
  // Header numbers are little-endian: bytes 8 and 9 hold the header's length, which is where
  // record 0 starts, and bytes 10 and 11 the length of one record.
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(dbf[at]) | static_cast<unsigned char>(dbf[at + 1]) << 8;
  };
  // Each record starts with a one-byte deletion mark, so the first field is at offset 1; after a
  // first field 30 wide the next one is at 31.
  std::size_t offset = 1, width = 0;
  // Field descriptors are 32 bytes each, from byte 32 up to a 0x0D. The step adds the width of the
  // field just passed, so after the break `offset` and `width` both describe the field found.
  for (std::size_t at = 32; dbf[at] != '\x0D'; at += 32, offset += width) {
    width = static_cast<unsigned char>(dbf[at + 16]);
    // The closing NUL is compared too, so a field whose name merely begins with `field` does not
    // match.
    if (dbf.compare(at, field.size() + 1, field + '\0') == 0) break;
  }
  for (std::size_t record = 0; record < raw.size(); ++record) {
    std::string value = raw[record];
    // Pads or cuts to the field's exact width; any other length would shift every byte that
    // follows in the file.
    value.resize(width, ' ');
    dbf.replace(u16(8) + record * u16(10) + offset, width, value);
  }
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // the next command opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << dbf;
}

// A numeric field that holds no plain digits (another program's exponent, "nan", "inf") reads
// as its leading digits, or 0: the exports stay numbers, never garbage bytes or "nan".
TEST(CliExport, NumericFieldsOfOtherFormsReadAsTheirLeadingDigits) {
  CliEdition edition(catalog());
  store_raw(edition, "FILESIZE", {"1e308", "nan", "-inf"});
  store_raw(edition, "DISKNUM", {"3e9", "inf", "NAN"});
  const CommandResult json = edition.tarnix({"export", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto rows = lines(json.out);
  ASSERT_EQ(rows.size(), 3u);
  // "1e308" reads as 1 and "3e9" as 3, because reading stops at the "e"; the other values have no
  // leading digits and give 0.
  EXPECT_NE(rows[0].find("\"FILESIZE\":1,\"DISKNUM\":3,"), std::string::npos) << rows[0];
  for (const std::string& row : {rows[1], rows[2]})
    EXPECT_NE(row.find("\"FILESIZE\":0,\"DISKNUM\":0,"), std::string::npos) << row;
  const CommandResult csv = edition.tarnix({"export", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find(",1,3,ZEBRA,"), std::string::npos) << csv.out;
  // Searching the whole output works because no text in the catalog contains "nan" or "inf".
  EXPECT_EQ(csv.out.find("nan"), std::string::npos) << csv.out;
  EXPECT_EQ(csv.out.find("inf"), std::string::npos) << csv.out;
}

// True when every byte of `text` shows as a glyph: no control byte but the line ends.
bool only_glyphs(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return false;
  }
  return true;
}

// Each line of `text` parsed by a strict JSON reader (Python's, which refuses raw control
// characters in strings).
bool valid_json_lines(const std::string& text, const std::filesystem::path& folder) {
  const auto file = folder / "lines.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  const std::string check =
      "python3 -c 'import json,sys\nfor l in open(sys.argv[1],\"rb\"): json.loads(l)' " +
      file.string();
  return std::system(check.c_str()) == 0;
}

// A field holding every control byte (a table from another program can) cannot move the
// cursor, clear the screen or fake an output line on any command, and every JSON line stays
// valid JSON.
TEST(CliOutput, ControlBytesInFieldsReachTheTerminalOnlyAsGlyphs) {
  if (std::system("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
  CliEdition edition(catalog());
  std::vector<std::string> names(3, "N");
  for (int byte = 1; byte < 32; ++byte) names[byte % 3] += static_cast<char>(byte);
  names[0] += '\x7F';
  store_raw(edition, "NAME", names);
  store_raw(edition, "VENDOR", {"\x1B[2J", "\x1B]0;title\x07", "a\r\nb"});
  for (const char* catname : {"ZEBRA", "APPLE", "APRICOT"}) {
    SCOPED_TRACE(catname);
    const CommandResult shown = edition.tarnix({"show", catname});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(only_glyphs(shown.out)) << shown.out;
    EXPECT_EQ(lines(shown.out)[0].substr(0, 22), "Name:                N");
    EXPECT_TRUE(lines(shown.out)[1].starts_with("Vendor:")) << shown.out;
    const CommandResult json = edition.tarnix({"show", catname, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(valid_json_lines(json.out, edition.home())) << json.out;
  }
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"search", "--name", "n"},
                                             {"search", "--type", "a"},
                                             {"search", "--name", "n", "--json"}}) {
    const CommandResult found = edition.tarnix(args);
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_TRUE(only_glyphs(found.out)) << found.out;
    if (args.back() == "--json") {
      EXPECT_TRUE(valid_json_lines(found.out, edition.home())) << found.out;
    }
  }
  const CommandResult exported = edition.tarnix({"export", "json"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(valid_json_lines(exported.out, edition.home())) << exported.out;
  EXPECT_EQ(lines(exported.out).size(), 3u);
  // A message that repeats what was typed shows it as glyphs too.
  const CommandResult missing = edition.tarnix({"show", "A\x1B[2J\rB\x7F"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no product has the library file name"), std::string::npos);
  EXPECT_TRUE(only_glyphs(missing.err)) << missing.err;
  // A host path in a message keeps its UTF-8 and shows its control bytes as glyphs.
  const auto folder = edition.home() / "caf\xC3\xA9\x1B[2J";
  const CommandResult unwritable =
      edition.tarnix({"export", "csv", "-o", (folder / "out.csv").string()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("caf\xC3\xA9\xE2\x86\x90[2J"), std::string::npos) << unwritable.err;
  EXPECT_TRUE(only_glyphs(unwritable.err)) << unwritable.err;
}

TEST(CliExport, ConversionsAreTheReportsMenusFiles) {
  CliEdition edition(catalog());
  ASSERT_EQ(edition.tarnix({"export", "del"}).status, 0);
  // Both exports write DATABASE.DEL, so the first must be read before the second replaces it.
  const std::string library = edition.read("DATABASE.DEL");
  ASSERT_EQ(edition.tarnix({"export", "del", "--all"}).status, 0);
  const std::string all = edition.read("DATABASE.DEL");
  EXPECT_EQ(library.find("APRICOT"), std::string::npos);  // disk 0: not in the library
  EXPECT_NE(all.find("APRICOT"), std::string::npos);
  // 0x1A is the DOS end-of-file character and must be the last byte.
  EXPECT_EQ(all.back(), '\x1A');
  ASSERT_EQ(edition.tarnix({"report", "disklist"}).status, 0);
  EXPECT_NE(edition.read("DISKLIST.TXT").find("  1 APPLE"), std::string::npos);
  ASSERT_EQ(edition.tarnix({"report", "typelist"}).status, 0);
  EXPECT_FALSE(edition.read("TYPELIST.TXT").empty());
}

// A report given -o is the same bytes as the file the program directory gets, in the file
// named or on standard output, and never takes the name of one of the edition's files.
TEST(CliReport, GoesToTheFileNamedOrToStandardOutput) {
  CliEdition edition(catalog());
  for (const std::string kind : {"typelist", "disklist"}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(edition.tarnix({"report", kind}).status, 0);
    const std::string in_home = edition.read(kind == "typelist" ? "TYPELIST.TXT" : "DISKLIST.TXT");
    const CommandResult to_file =
        edition.tarnix({"report", kind, "-o", (edition.home() / "out.txt").string()});
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(edition.read("out.txt"), in_home);
    const CommandResult to_stdout = edition.tarnix({"report", kind, "-o", "-"});
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, in_home);
  }
  const std::string table = edition.read("TARNIX.DBF");
  const CommandResult refused =
      edition.tarnix({"report", "typelist", "-o", (edition.home() / "tarnix.dbf").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("will not overwrite"), std::string::npos) << refused.err;
  EXPECT_EQ(edition.read("TARNIX.DBF"), table);
  const CommandResult no_folder =
      edition.tarnix({"report", "typelist", "-o", (edition.home() / "nodir" / "out.txt").string()});
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_NE(no_folder.err.find("nodir"), std::string::npos) << no_folder.err;
}

// Each command's --help names every option the command takes, with what it means, and the
// options every command takes.
TEST(CliHelp, EveryCommandDescribesEachOfItsOptions) {
  CliEdition edition(catalog());
  struct Case {
    std::string command;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"search",
       {"--name TEXT", "--vendor", "--type", "--file", "--since DATE", "--changed", "--text",
        "--json", "marked deleted"}},
      {"show", {"--json", "\"DELETED\""}},
      {"contents", {"--from LOCATION", "--json"}},
      {"report", {"--all", "-o FILE", "standard"}},
      {"export", {"--all", "-o FILE"}},
      {"edit", {"--set FIELD=VALUE", "--description -", "--new"}},
      {"pack", {"--yes"}},
      {"reindex", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const CommandResult help = edition.tarnix_exact({c.command, "--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: tarnix " + c.command)) << help.out;
    for (const std::string& option : c.options) {
      EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
    }
    for (const char* common : {"--home DIR", "-h, --help", "--  "})
      EXPECT_NE(help.out.find(common), std::string::npos) << common;
  }
}

TEST(CliIndexes, StaleAndDamagedIndexesAreRebuiltBeforeUse) {
  CliEdition edition(catalog());
  ASSERT_EQ(edition.tarnix({"reindex"}).status, 0);
  // The index files may have upper-case or lower-case names; either is accepted here and below.
  ASSERT_TRUE(std::filesystem::exists(edition.home() / "NAME.NTX") ||
              std::filesystem::exists(edition.home() / "name.ntx"));

  // The table replaced after indexing: a new product must be found through the name index.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EditionSpec bigger = catalog();
  // The old index has no key for this name, so a search that trusted it would find nothing and
  // still exit with 0.
  bigger.products.push_back({.name = "Quokka", .catname = "QUOKKA"});
  write_edition(edition.home(), bigger);
  const CommandResult stale = edition.tarnix({"search", "--name", "quo"});
  ASSERT_EQ(stale.status, 0) << stale.err;
  EXPECT_NE(stale.out.find("QUOKKA"), std::string::npos) << stale.out;

  // A damaged index file.
  for (const auto& entry : std::filesystem::directory_iterator(edition.home())) {
    if (entry.path().filename().string().starts_with("VENDOR") ||
        entry.path().filename().string().starts_with("vendor")) {
      // The damaged file is now newer than the table, so its age does not give it away; its
      // content has to be checked.
      std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "garbage";
    }
  }
  const CommandResult damaged = edition.tarnix({"search", "--vendor", "orch"});
  ASSERT_EQ(damaged.status, 0) << damaged.err;
  // The heading and the two Orchard products, APPLE and APRICOT.
  EXPECT_EQ(lines(damaged.out).size(), 3u) << damaged.out;
}

}  // namespace
}  // namespace tarnix::testkit
