/*
 * Reads the name from the current record at each call; an all-blank field gives "".
 */
#include "record/installed.h"

#include "platform/text.h"
#include "program/program_run.h"
#include "record/record_fields.h"

namespace tarnix::record {

std::string current_fn(const startup::ProgramRun& run) {
  return text::trim_right(field_text(run.engine, "CATNAME"));
}

}  // namespace tarnix::record
