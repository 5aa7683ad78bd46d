#pragma once
// Single fields of the current record as texts for output: character and memo fields without
// trailing blanks, numbers without padding, dates in ISO form ("" when empty), logicals as
// true or false.
#include <string>
#include <vector>

#include "platform/table/engine.h"

namespace tarnix::cli {

// One field of the current record.
std::string field_output(const table::Engine& engine, std::string_view name);

// The same in code page 437 (character and memo fields are not converted), for padding to a
// column width before conversion.
std::string field_cp437(const table::Engine& engine, std::string_view name);
// The same for a field found before (rows printed by the thousand need not look it up each time).
std::string field_cp437(const table::Engine& engine, const table::FieldInfo& field);

std::string iso_date(table::Date date);
// "YYYY-MM-DD" or "MM/DD/YY"; nullopt when it is neither.
std::optional<table::Date> parse_user_date(std::string_view text);

}  // namespace tarnix::cli
