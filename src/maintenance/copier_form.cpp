/*
 * Shows the copier's form and repeats it until the values are accepted or the user leaves with Esc
 * after a refusal. In each pass the fields fill private memory variables, these are gathered into
 * CopierChoices for checking, and only accepted choices become CopierSettings. The variables get
 * their defaults once, before the first pass, so a repeated form starts from what was last
 * entered.
 */
#include "maintenance/copier_form.h"

#include <optional>

#include "maintenance/copier_drives.h"
#include "platform/screen/form.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::maintenance {

namespace {

constexpr int prompt_col = 5;
constexpr int message_row = 13;

void set_form_variables(table::MemoryVariables& vars, int default_disks_per_diskette) {
  for (const char* name : {"MARKDATE", "DRIVES", "FORMAT", "DISKSPERDI", "STARTNO", "REINDEX"})
    vars.declare_private(name);
  vars.set("MARKDATE", table::Value::date(table::today()));
  // Four characters wide to match the "!!!!" picture, which limits the list to four drives;
  // choices_from trims the blanks.
  vars.set("DRIVES", table::Value::text("A   "));
  vars.set("FORMAT", table::Value::text("Y"));
  vars.set("DISKSPERDI", table::Value::number(default_disks_per_diskette));
  vars.set("STARTNO", table::Value::number(1));
  vars.set("REINDEX", table::Value::text("Y"));
}

void read_form_once(screen::Screen& screen, table::Engine& engine) {
  screen::Form form(screen, engine);
  screen.say(4, prompt_col, "Date to mark directories?");
  form.get_next("MARKDATE");
  screen.say(7, prompt_col, "Use which drives (A,B,C,D,etc.)?");
  form.get_next("DRIVES", "!!!!");
  screen.say(8, prompt_col, "Format each disk before copying?");
  form.get_next("FORMAT", "!", "FORMAT $ \"YN\"");
  screen.say(9, prompt_col, "Place how many \"disks\" on each physical disk?");
  form.get_next("DISKSPERDI");
  screen.say(10, prompt_col, "Start at what disk number?");
  // This test alone would let 0.5 or 1000 through; refuse_choices applies the whole-number rule
  // and the upper limit after the read.
  form.get_next("STARTNO", "", "STARTNO > 0");
  screen.say(11, prompt_col, "Rebuild index (if you are starting from scratch)?");
  form.get_next("REINDEX", "!", "REINDEX $ \"YN\"");
  form.read();
}

// A MARKDATE that is missing or not of date type gives a default Date instead of a failed
// conversion.
table::Date form_date(const table::MemoryVariables& vars) {
  const auto value = vars.get("MARKDATE");
  return value && value->type() == 'D' ? value->as_date() : table::Date{};
}

CopierChoices choices_from(const startup::ProgramRun& run) {
  CopierChoices choices;
  choices.drives = text::trim(run.text("DRIVES"));
  choices.format = run.text("FORMAT") == "Y";
  choices.disks_per_diskette = run.number("DISKSPERDI");
  choices.start_no = run.number("STARTNO");
  choices.has_date = !form_date(run.engine.vars()).empty();
  return choices;
}

// MM/DD/YY becomes MM-DD-YY, the form the file-date command takes.
std::string dashed_date(table::Date date) {
  const std::string shown = table::format_mmddyy(date);
  // Picks the three digit pairs by position: "03/09/94" gives "03", "09" and "94", joined as
  // "03-09-94".
  return shown.substr(0, 2) + "-" + shown.substr(3, 2) + "-" + shown.substr(6, 2);
}

// Call only with choices that refuse_choices accepted: the int casts are exact because both
// numbers are whole and from 1 to 999, and the date is known to be filled in.
CopierSettings settings_from(const startup::ProgramRun& run, const CopierChoices& choices) {
  CopierSettings settings;
  settings.markdate = dashed_date(form_date(run.engine.vars()));
  settings.drives = choices.drives;
  settings.format = choices.format;
  settings.disks_per_diskette = static_cast<int>(choices.disks_per_diskette);
  settings.start_no = static_cast<int>(choices.start_no);
  settings.reindex = run.text("REINDEX") == "Y";
  return settings;
}

}  // namespace

std::optional<CopierSettings> read_copier_form(startup::ProgramRun& run,
                                               int default_disks_per_diskette,
                                               host::DisketteFormat chosen) {
  set_form_variables(run.engine.vars(), default_disks_per_diskette);
  // The drive map is asked afresh on each call, so a repeated check does not rest on facts from an
  // earlier pass.
  const DriveProbe probe = [&run, chosen](char letter) {
    return probe_target_drive(run, letter, chosen);
  };
  // refused is false only in the first pass, where Esc falls through and the values shown are
  // checked like others.
  for (bool refused = false;; refused = true) {
    read_form_once(run.screen, run.engine);
    // Once a value was refused, Esc leaves: there may be no drive the copier can use.
    if (refused && run.screen.keys().lastkey() == screen::key::Esc) return std::nullopt;
    const CopierChoices choices = choices_from(run);
    const auto refusal = refuse_choices(choices, probe);
    // Cleared only after the new values were checked, so the previous refusal stays readable while
    // the user corrects the form.
    run.screen.clear_row_from(message_row, 0);
    run.screen.clear_row_from(message_row + 1, 0);
    if (!refusal) return settings_from(run, choices);
    run.screen.bell();
    run.screen.say(message_row, prompt_col, *refusal);
    run.screen.say(message_row + 1, prompt_col, "Correct it, or press <Esc> to return.");
  }
}

}  // namespace tarnix::maintenance
