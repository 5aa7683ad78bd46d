/*
 * Works out a product's record fields from the members of its ZIP archive: newest date, run
 * command and documentation list. One pass over the members gathers the date and sorts usable
 * top-level names into texts and programs. The run command is then chosen first, because it can
 * serve as the success mark, and the mark must be known before the documentation list that ends
 * with it.
 */
#include "collection/archive_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "host/command_line.h"
#include "platform/text.h"

namespace tarnix::collection {

namespace {

constexpr std::size_t kDocfileWidth = 80;

std::string extension_of(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Without a dot rfind gives npos, and substr then returns the whole name.
std::string stem_of(const std::string& name) {
  return name.substr(0, name.rfind('.'));
}

bool is_text_name(const std::string& name) {
  static constexpr std::array<std::string_view, 9> kExtensions = {"TXT", "DOC", "1ST", "ME", "DIZ",
                                                                  "NFO", "ASC", "ANS", "HLP"};
  const std::string extension = extension_of(name);
  return name.starts_with("READ") || name.starts_with("WHATS") ||
         std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

bool is_program_name(const std::string& name) {
  const std::string extension = extension_of(name);
  return extension == "COM" || extension == "EXE" || extension == "BAT";
}

// Goes from the surest sign to the weakest and tells which one decided in `reason`. The comma in
// each return sets the reason, then yields the name. Names are in capitals, so `stem` must be too.
std::string pick_runcommand(const std::vector<std::string>& programs, const std::string& stem,
                            std::string& reason) {
  if (programs.size() == 1) return reason = "the only program", programs.front();
  for (const std::string& program : programs)
    if (stem_of(program) == stem) return reason = "named like the archive", program;
  // The order of the starters decides, not that of the programs: with GO.BAT and PLAY.BAT present,
  // GO.BAT is taken.
  for (const std::string_view starter : {"GO", "START", "RUN", "PLAY"}) {
    const std::string batch = std::string(starter) + ".BAT";
    if (std::find(programs.begin(), programs.end(), batch) != programs.end())
      return reason = "a starting batch file", batch;
  }
  reason = programs.empty() ? "no program at the top level" : "several programs, none chosen";
  return {};
}

// Adds names while they fit, always ending with `last` (which is kept out of the others).
std::string docfile_of(const std::vector<std::string>& texts, const std::string& last) {
  std::string list;
  // Keeps space for `last` and the blank before it: a 12-character name leaves 80 - 12 - 1 = 67
  // for the others.
  const std::size_t room = last.empty() ? kDocfileWidth : kDocfileWidth - last.size() - 1;
  for (const std::string& name : texts) {
    if (name == last) continue;
    // The first name that does not fit ends the list, even if a shorter one follows.
    if (list.size() + (list.empty() ? 0 : 1) + name.size() > room) break;
    list += (list.empty() ? "" : " ") + name;
  }
  if (!last.empty()) list += (list.empty() ? "" : " ") + last;
  return list;
}

// The installer takes the last name of DOCFILE as the mark that unpacking worked: a text of
// the product's own rather than its description file where there is one, else the program.
std::string success_mark(const std::vector<std::string>& texts, const std::string& runcommand,
                         const std::string& any_plain) {
  for (const std::string& name : texts)
    if (name != "FILE_ID.DIZ") return name;
  if (!texts.empty()) return texts.front();
  return runcommand.empty() ? any_plain : runcommand;
}

std::string member_date(const ZipMember& member) {
  // A DOS date packs years since 1980 above 4 bits of month and 5 of day: 0x1AA1 gives 13, 5 and
  // 1, so "19930501".
  const int year = 1980 + (member.dos_date >> 9);
  const int month = (member.dos_date >> 5) & 15;
  const int day = member.dos_date & 31;
  if (month < 1 || month > 12 || day < 1 || year > 2107) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

}  // namespace

// Gives an empty string for folders, members below the top level and names DOS could not hold;
// archive_fields skips those.
std::string plain_member_name(const ZipMember& member) {
  if (member.is_folder() || !member.top_level()) return {};
  const std::string name = text::upper(member.name);
  return host::is_plain_dos_file_name(name) ? name : std::string();
}

ArchiveFields archive_fields(const std::vector<ZipMember>& members, const std::string& stem) {
  ArchiveFields fields;
  std::vector<std::string> texts;
  std::vector<std::string> programs;
  std::string any_plain;
  for (const ZipMember& member : members) {
    const std::string date = member_date(member);
    // Dates of equal length in year, month, day order compare correctly as text, and an empty one
    // never wins. Members in subfolders count too, as this comes before the name test.
    if (!member.is_folder() && date > fields.reldate) fields.reldate = date;
    const std::string name = plain_member_name(member);
    if (name.empty()) continue;
    if (any_plain.empty()) any_plain = name;
    if (is_text_name(name)) texts.push_back(name);
    if (is_program_name(name)) programs.push_back(name);
  }
  // Sorting makes the choices below independent of the order of members in the archive.
  std::sort(texts.begin(), texts.end());
  std::sort(programs.begin(), programs.end());
  fields.runcommand = pick_runcommand(programs, stem, fields.run_reason);
  const std::string last = success_mark(texts, fields.runcommand, any_plain);
  fields.docfile = docfile_of(texts, last);
  return fields;
}

}  // namespace tarnix::collection
