#pragma once
// The diskette-ready test: reads the first sector of diskette drive A (0) or B (1) and
// writes it back, twice at most, and answers with the diskette service's status.
#include <functional>
#include <span>

#include "platform/table/value.h"

namespace tarnix::host {
class Dos;
}

namespace tarnix::maintenance {

namespace floppy_status {
constexpr int ready = 0;            // first sector read and written back
constexpr int write_protected = 3;  // read worked, write refused
constexpr int changed = 6;          // change line active on both attempts
constexpr int not_ready = 128;      // no diskette, door open, drive missing
}  // namespace floppy_status

// drive: 0 for A, 1 for B; any other number tests A.
int floppy_rdy(host::Dos& dos, int drive);

// The routine's own argument rule: anything but exactly one number in 0..1 tests drive A.
int floppy_rdy(host::Dos& dos, std::span<const table::Value> args);

// The two-attempt rule over one read-and-write-back of the first sector: a status other than 0
// resets the drive and tries once more; the status of the last attempt is the answer.
int floppy_attempts(const std::function<int()>& sector_test, const std::function<void()>& reset);

}  // namespace tarnix::maintenance
