/*
 * Supplies only the file name and answer; the startup writer does the rest.
 */
#include "record/product_removal.h"

#include "startup/answer_file.h"

namespace tarnix::record {

void write_removal_answers(startup::ProgramRun& run) {
  startup::write_command_answers(run, "Y.$$$", "y\r");
}

}  // namespace tarnix::record
