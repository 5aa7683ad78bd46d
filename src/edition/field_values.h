#pragma once
// A value typed by the user checked as its field allows and turned into the bytes the table
// stores: text up to the field's width, numbers that fit its digits and decimals, dates as the
// program shows them (MM/DD/YY) or as YYYY-MM-DD, logicals T, F, Y, N or ?, memo texts of at
// most 65,535 bytes. A refusal says why.
#include <optional>
#include <string>
#include <string_view>

#include "platform/table/engine.h"

namespace tarnix::edition {

struct CheckedValue {
  std::optional<std::string> stored;  // the field's bytes (a memo's text), when allowed
  std::string refusal;                // why not, otherwise
};

CheckedValue check_value(const table::FieldInfo& field, std::string_view typed);

// The record screen's rule for a library file name, upper case: a plain DOS name of one to
// eight characters. "" when `name` keeps it, else why not.
std::string catname_refusal(std::string_view name);

}  // namespace tarnix::edition
