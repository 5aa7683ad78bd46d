#pragma once
// The heap's large blocks go back to the system when freed. By default the C library raises
// the size it maps on its own each time such a block is freed, after which blocks of many
// megabytes come from the heaps of the threads that made them and stay there once freed:
// a query's lists, made and freed on a different worker thread each time, then keep adding
// to the resident memory. Called once, at the start of the process.
namespace tarnix::table {

void return_large_blocks_to_the_system();

}  // namespace tarnix::table
