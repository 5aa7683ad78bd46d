/*
 * Checks the text side of DOS paths, command lines and file names; nothing here opens a file. A
 * path goes through parse_dos_path and then normalise, which applies it to a current directory. A
 * command line goes through parse_command_line, and its tail through split_arguments. The last
 * test sends random names through both routes, so the name rule, the splitter and the path parser
 * have to agree.
 */
#include "host/dos_path.h"

#include <gtest/gtest.h>

#include <random>

#include "host/command_line.h"

namespace tarnix::host {
namespace {

// drive and result are compared only when ok is true. A drive of 0 means that the text names no
// drive.
struct PathCase {
  std::string_view text;
  std::vector<std::string> base;
  bool ok;
  char drive;
  std::vector<std::string> result;  // components from the root after normalising
};

TEST(DosPath, ParsesAndNormalisesAgainstTheCurrentDirectory) {
  const std::vector<PathCase> cases = {
      {"C:\\ED\\TARNIX.DBF", {"X"}, true, 'C', {"ED", "TARNIX.DBF"}},
      {"a:disk.001", {"SUB"}, true, 'A', {"SUB", "disk.001"}},  // drive-relative
      {"\\", {"A", "B"}, true, 0, {}},
      {"..\\GAME", {"ED", "SUB"}, true, 0, {"ED", "GAME"}},
      {".\\x\\.\\y\\", {}, true, 0, {"x", "y"}},
      {"C:/ed/unzip", {}, true, 'C', {"ed", "unzip"}},  // DOS takes "/" as well
      {"..", {}, false, 0, {}},                         // above the root
      {"1:\\x", {}, false, 0, {}},
      {"a\\b:c", {}, false, 0, {}},
      {"bad|name", {}, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto parsed = parse_dos_path(c.text);
    // Both steps can refuse, and either refusal ends as nullopt, so one ok flag covers them. For
    // ..\GAME with base ED, SUB the .. drops SUB and GAME is added, which leaves ED, GAME.
    const auto normal = parsed ? normalise(c.base, *parsed) : std::nullopt;
    ASSERT_EQ(normal.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parsed->drive, c.drive);
    EXPECT_EQ(*normal, c.result);
  }
}

TEST(DosPath, FormatsDrivePaths) {
  EXPECT_EQ(format_dos_path('C', {}), "C:\\");
  EXPECT_EQ(format_dos_path('C', {"home", "ann"}), "C:\\home\\ann");
  EXPECT_EQ(join_components({}), "");
}

TEST(DosPath, WildcardsMatchNameAndExtensionApart) {
  struct Case {
    std::string_view mask, name;
    bool match;
  };
  // A mask without a dot asks for a name without an extension, so * takes GAMES but not
  // README.TXT. A ? may also stand for no character at the end of a part: A?.TXT takes A.TXT, yet
  // ABC.TXT is one character too long.
  const Case cases[] = {
      {"*.*", "README.TXT", true},    {"*.*", "GAMES", true},         {"*.*", "..", true},
      {"*", "GAMES", true},           {"*", "README.TXT", false},     {"disk.*", "DISK.001", true},
      {"disk.*", "DISKS.001", false}, {"DISK.0?1", "disk.001", true}, {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "ABC.TXT", false},   {"*.ZIP", "game.zip", true},    {"*.", "NOEXT", true},
      {"*.", "X.Y", false},           {"x.tar.*", "x.tar.gz", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wildcard_match(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

TEST(CommandLine, SplitsWordTailAndRedirections) {
  struct Case {
    std::string_view line;
    std::string word, tail;
    std::optional<std::string> input, output;
    bool append;
  };
  // Taking out a redirection leaves the blanks before it in the tail. In the first case the blank
  // before <y.$$$ and the one before >nul both stay, hence the two at the end. A blank between >>
  // and its target is dropped. A slash ends the word, so dir/w gives dir and /w, but a backslash
  // does not.
  const Case cases[] = {
      {"del GAME\\*.* <y.$$$ >nul", "del", " GAME\\*.*  ", "y.$$$", "nul", false},
      {"ren >a:disk.001", "ren", " ", std::nullopt, "a:disk.001", false},
      {"echo . >>diskdir.txt", "echo", " . ", std::nullopt, "diskdir.txt", true},
      {"dir a: >> out.txt", "dir", " a: ", std::nullopt, "out.txt", true},
      {"format a: /U <n.$$$", "format", " a: /U ", "n.$$$", std::nullopt, false},
      {"dir/w", "dir", "/w", std::nullopt, std::nullopt, false},
      {"  C:\\ED\\unzip A:\\GAME >nul", "C:\\ED\\unzip", " A:\\GAME ", std::nullopt, "nul", false},
      {"echo hi>x", "echo", " hi", std::nullopt, "x", false},
      {"", "", "", std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    const auto parsed = parse_command_line(c.line);
    EXPECT_EQ(parsed.word, c.word);
    EXPECT_EQ(parsed.tail, c.tail);
    EXPECT_EQ(parsed.input, c.input);
    EXPECT_EQ(parsed.output, c.output);
    EXPECT_EQ(parsed.append, c.append);
    EXPECT_TRUE(parsed.error.empty());
  }
}

TEST(CommandLine, FlagsMissingTargetsAndPipes) {
  EXPECT_FALSE(parse_command_line("dir >").error.empty());
  EXPECT_TRUE(parse_command_line("dir | more").pipe);
}

TEST(CommandLine, ArgumentsAndDevices) {
  // Comma, semicolon and equals sign separate arguments as a blank does, and a slash starts a new
  // one with no blank before it, so a:/u gives two.
  EXPECT_EQ(split_arguments(" a:/u,b;c=d "), (std::vector<std::string>{"a:", "/u", "b", "c", "d"}));
  EXPECT_EQ(split_arguments("a:disk.* /d12-22-26 /t00:00:00"),
            (std::vector<std::string>{"a:disk.*", "/d12-22-26", "/t00:00:00"}));
  for (std::string_view nul : {"nul", "NUL:", "c:\\nul", "nul.txt"})
    EXPECT_TRUE(is_null_device(nul));
  EXPECT_FALSE(is_null_device("null"));
  EXPECT_TRUE(is_printer_device("prn"));
  EXPECT_TRUE(is_printer_device("LPT1:"));
  EXPECT_FALSE(is_printer_device("print.txt"));
}

// Every name outside the table below, for each route that takes one (a product's subdirectory,
// an archive, a diskette file, a text file).
TEST(NameRule, PlainNamesAndFileNames) {
  struct Case {
    std::string_view name;
    bool plain, file;
  };
  using namespace std::string_view_literals;
  // plain allows one to eight characters and no dot; file also allows a dot with one to three
  // characters after it. The sv suffix keeps the length of the zero byte: without it that entry
  // would be an empty name and repeat an earlier case.
  const Case cases[] = {
      {"GAME10", true, true},      {"lowerx", true, true},      {"A_B-C$~!", true, true},
      {"\x8EPFEL", true, true},  // code page 437 letters are DOS letters
      {"README.TXT", false, true}, {"X.1", false, true},        {"EIGHTCHR", true, true},
      {"NINECHARS", false, false}, {"NAME.EXTN", false, false}, {"NAME.", false, false},
      {"A.B.C", false, false},     {"", false, false},          {".", false, false},
      {"..", false, false},        {".TXT", false, false},      {"..\\X", false, false},
      {"\xFF", false, false},      {"A\x7F", false, false},     {"A\x01", false, false},
      {"\0"sv, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_plain_dos_name(c.name), c.plain) << c.name;
    EXPECT_EQ(is_plain_dos_file_name(c.name), c.file) << c.name;
  }
  for (const char ch : std::string_view(",;=+[]\"/\\:|<>*? \t")) {
    const std::string name = std::string("AB") + ch + "CD";
    EXPECT_FALSE(is_plain_dos_name(name)) << name;
    EXPECT_FALSE(is_plain_dos_file_name(name + ".ZIP")) << name;
    // Backslash and colon are part of ordinary paths and do not split an argument, so they are
    // left out of this check.
    if (ch != '\\' && ch != ':') {
      EXPECT_FALSE(fits_one_argument("Z:\\LIB\\" + name)) << name;
    }
  }
  for (std::string_view device : {"CON", "prn", "Aux", "NUL", "COM1", "com9", "LPT1", "LPT9",
                                  "CLOCK$", "nul.txt", "PRN.ZIP", "con.a"}) {
    EXPECT_TRUE(is_dos_device_name(device)) << device;
    EXPECT_FALSE(is_plain_dos_file_name(device)) << device;
  }
  for (std::string_view not_device : {"COM0", "LPT10", "CONS", "NULL", "COM"})
    EXPECT_TRUE(is_plain_dos_name(not_device)) << not_device;
  EXPECT_TRUE(fits_one_argument("Z:\\LIBRARY\\LONGER-NAMES\\\x81"));
}

// What the rule is for: a plain name put into a command line stays one argument of one path,
// whatever bytes are around it. Random names over an alphabet of separators and specials.
TEST(NameRule, APlainNameIsAlwaysOneArgumentOfOnePath) {
  // The zero byte is added by count, because a string built from a literal ends at the first zero.
  const std::string alphabet =
      std::string("AZaz09.$_~-,;=+[]\"/\\:|<>*? \t\x01\x7F\x81\xFF") + std::string(1, '\0');
  std::mt19937 random(12);
  int plain = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string name(1 + random() % 9, ' ');
    for (char& ch : name) ch = alphabet[random() % alphabet.size()];
    if (!is_plain_dos_name(name)) continue;
    ++plain;
    const auto line = parse_command_line("del " + name + "\\*.* <y.$$$ >nul");
    EXPECT_EQ(split_arguments(line.tail), std::vector<std::string>{name + "\\*.*"}) << name;
    EXPECT_FALSE(line.pipe);
    const auto path = parse_dos_path(name + "\\*.*");
    ASSERT_TRUE(path) << name;
    EXPECT_EQ(path->components, (std::vector<std::string>{name, "*.*"})) << name;
  }
  // Without this a rule that refused nearly everything would pass, since the loop skips refused
  // names.
  EXPECT_GT(plain, 100);
}

}  // namespace
}  // namespace tarnix::host
