#pragma once
// Field values of the current record as the record screen shows them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/engine.h"
#include "record/record_text.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// The current record's field `name` as a display-only input field shows it: at its full
// stored width (numbers right-aligned, dates MM/DD/YY, logicals T or F).
std::string field_shown(const table::Engine& engine, const std::vector<table::FieldInfo>& fields,
                        std::string_view name);

// A character or memo field's text as stored ("" for a field of another type or a missing one).
std::string field_text(const table::Engine& engine, std::string_view name);

// A number laid out as a numeric field of `width` and `decimals` shows it; asterisks when it
// does not fit.
std::string number_shown(double value, int width, int decimals);

// The current record's hardware needs, and the machine the start-up probes found.
Needs needs_of(const table::Engine& engine);
Machine machine_of(const startup::ProgramRun& run);

// True when a text holds nothing but blanks, tabs, carriage returns and line feeds.
bool is_blank(std::string_view text);

}  // namespace tarnix::record
