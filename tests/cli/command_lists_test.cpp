// The command table is the one list of scripting commands: the program's usage, the bash
// completion and the manual page must name every command and every option it holds, so a
// command or option added to the table and forgotten elsewhere fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "platform/text.h"

namespace tarnix::cli {
namespace {

std::string source_file(std::string_view relative) {
  std::ifstream in(std::filesystem::path(TARNIX_SOURCE_DIR) / relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has_word(const std::string& list, std::string_view word) {
  std::istringstream in(list);
  for (std::string item; in >> item;) {
    if (item == word) return true;
  }
  return false;
}

// The words of `compgen -W "..."` on the completion's line whose case pattern names `command`
// ("search", "show|installed"), or the top-level list (the one offering "browse") for "".
std::string completion_words(const std::vector<std::string>& script, std::string_view command) {
  for (const std::string& line : script) {
    std::string lists;
    for (auto at = line.find("compgen -W \""); at != std::string::npos;
         at = line.find("compgen -W \"", at + 1)) {
      const auto start = at + 12;
      lists += line.substr(start, line.find('"', start) - start) + " ";
    }
    if (lists.empty()) continue;
    if (command.empty()) {
      if (has_word(lists, "browse")) return lists;
      continue;
    }
    const auto first = line.find_first_not_of(' ');
    const auto paren = line.find(')');
    if (paren == std::string::npos || paren < first) continue;
    std::string pattern = line.substr(first, paren - first);
    if (pattern.find_first_of(" ($") != std::string::npos) continue;  // not a case pattern
    for (char& c : pattern) c = c == '|' ? ' ' : c;
    if (has_word(pattern, command)) return lists;
  }
  return {};
}

// The entries of the manual's COMMANDS section that describe `command`: those whose heading
// begins with its name, or names it after a comma ("discard CATNAME, recall CATNAME").
std::string manual_entries(const std::vector<std::string>& page, std::string_view command) {
  std::string out;
  bool in_commands = false;
  bool in_entry = false;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const std::string& line = page[i];
    if (line.starts_with(".SH")) in_commands = line == ".SH COMMANDS";
    if (!in_commands) continue;
    if (line == ".TP" && i + 1 < page.size()) {
      std::string heading = page[i + 1];
      for (const std::string_view font : {"\\fB", "\\fI", "\\fR", "\"", ".BI ", ".B "}) {
        for (auto at = heading.find(font); at != std::string::npos; at = heading.find(font))
          heading.erase(at, font.size());
      }
      const std::string name(command);
      in_entry = heading.starts_with(name + " ") || heading == name ||
                 heading.find(", " + name + " ") != std::string::npos;
    }
    if (in_entry) out += line + "\n";
  }
  return out;
}

// An option as the manual writes it: each hyphen escaped.
std::string manual_spelling(std::string_view option) {
  std::string out;
  for (const char c : option) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(CommandLists, EveryCommandAndOptionIsInTheUsageTheCompletionAndTheManual) {
  // The first word of each line of `tarnix --help` under its list of commands.
  const std::string usage = program_usage();
  const auto list_start = usage.find("Commands (");
  ASSERT_NE(list_start, std::string::npos);
  std::string listed;
  for (const std::string& line : lines_of(usage.substr(list_start))) {
    if (line.empty()) break;
    if (line.starts_with("  ")) listed += text::words(line).front() + " ";
  }
  const auto completion = lines_of(source_file("scripts/completion/tarnix.bash"));
  const auto manual = lines_of(source_file("docs/man/tarnix.1"));
  ASSERT_FALSE(completion.empty());
  ASSERT_FALSE(manual.empty());
  const std::string top_level = completion_words(completion, "");
  for (const Command& command : commands()) {
    const std::string name(command.name);
    SCOPED_TRACE(name);
    EXPECT_TRUE(has_word(listed, name)) << "tarnix --help lists no " << name;
    EXPECT_TRUE(has_word(top_level, name)) << "the completion offers no " << name;
    const std::string manual_text = manual_entries(manual, name);
    EXPECT_FALSE(manual_text.empty()) << "the manual has no entry for " << name;
    const std::string options = completion_words(completion, name);
    for (const CommandOption& option : command.options) {
      const std::string option_name(option.name);
      EXPECT_TRUE(has_word(options, option_name))
          << "the completion of " << name << " offers no " << option_name;
      EXPECT_NE(manual_text.find(manual_spelling(option_name)), std::string::npos)
          << "the manual's entry for " << name << " has no " << option_name;
    }
  }
}

// The checks above must be able to fail: a name the table lacks is found nowhere.
TEST(CommandLists, TheLookupsFindNothingForAnUnknownCommand) {
  const auto completion = lines_of(source_file("scripts/completion/tarnix.bash"));
  const auto manual = lines_of(source_file("docs/man/tarnix.1"));
  EXPECT_EQ(completion_words(completion, "frobnicate"), "");
  EXPECT_EQ(manual_entries(manual, "frobnicate"), "");
  EXPECT_FALSE(has_word(completion_words(completion, ""), "frobnicate"));
}

}  // namespace
}  // namespace tarnix::cli
