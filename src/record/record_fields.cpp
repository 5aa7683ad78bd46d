/*
 * Turns fields of the engine's current record into strings. The shown form takes width and
 * decimals from the caller's field list but picks its layout by the type of the value the engine
 * returns, while the text form ignores the list and adds no padding. Both read whichever record
 * the engine stands on, so the caller positions the table first.
 */
#include "record/record_fields.h"

#include <algorithm>
#include <cstdio>

#include "platform/table/dates.h"
#include "program/program_run.h"

namespace tarnix::record {
namespace {

const table::FieldInfo* find_field(const std::vector<table::FieldInfo>& fields,
                                   std::string_view name) {
  auto it = std::find_if(fields.begin(), fields.end(),
                         [name](const table::FieldInfo& f) { return f.name == name; });
  // The pointer refers into the caller's vector, so it holds only while that vector is unchanged.
  return it == fields.end() ? nullptr : &*it;
}

std::string fitted(std::string text, int width) {
  text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return text;
}

}  // namespace

std::string number_shown(double value, int width, int decimals) {
  const int places = std::max(decimals, 0);
  // The first call only measures and the second writes, with one extra byte for the terminator
  // that pop_back removes. With width 6 and 2 decimals, 3.5 gives "  3.50", while 12345.678 needs
  // 8 characters and becomes "******".
  const int length = std::snprintf(nullptr, 0, "%*.*f", width, places, value);
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%*.*f", width, places, value);
  text.pop_back();
  if (static_cast<int>(text.size()) > width)
    return std::string(static_cast<std::size_t>(width), '*');
  return text;
}

std::string field_shown(const table::Engine& engine, const std::vector<table::FieldInfo>& fields,
                        std::string_view name) {
  const table::FieldInfo* info = find_field(fields, name);
  // A name not in the list yields an empty, unpadded string, and the engine is not asked for it.
  if (info == nullptr) return "";
  const table::Value value = engine.field(name);
  switch (value.type()) {
    case 'N':
      return number_shown(value.as_number(), info->width, info->decimals);
    case 'D':
      return table::format_mmddyy(value.as_date());
    case 'L':
      return value.as_logical() ? "T" : "F";
    default:
      return fitted(value.as_text(), info->width);
  }
}

std::string field_text(const table::Engine& engine, std::string_view name) {
  const table::Value value = engine.field(name);
  return value.type() == 'C' ? value.as_text() : std::string();
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

Needs needs_of(const table::Engine& engine) {
  return {field_text(engine, "JOYSTICK"), field_text(engine, "MOUSE"),
          field_text(engine, "DISPLAY")};
}

Machine machine_of(const startup::ProgramRun& run) {
  return {run.flag("GAMEPORT"), run.flag("RODENT"), run.text("MONITOR")};
}

}  // namespace tarnix::record
