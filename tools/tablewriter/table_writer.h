#pragma once
// The tools' and tests' name for the table engine's writer of new tables.
#include "platform/table/table_writer.h"

namespace tarnix::tools {

using table::FieldSpec;
using table::TableWriter;
using table::UpdateDate;

}  // namespace tarnix::tools
