#include "platform/table/heap_release.h"

#include <malloc.h>

namespace tarnix::table {

void return_large_blocks_to_the_system() {
  // Setting the threshold fixes it (and the trim threshold with it) at the library's default
  // starting value.
  constexpr int mapped_from = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, mapped_from);
}

}  // namespace tarnix::table
