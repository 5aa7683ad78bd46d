#pragma once
// The record screen's commands. Each makes its own installed test from CATNAME.
namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Paging in the caller's order and filter; neither end gives a message.
void next_entry(startup::ProgramRun& run);
void previous_entry(startup::ProgramRun& run);

void delete_product(startup::ProgramRun& run);
void run_product(startup::ProgramRun& run);
void install_product(startup::ProgramRun& run);
void help_on_program(startup::ProgramRun& run);
void read_additional_information(startup::ProgramRun& run);

}  // namespace tarnix::record
