#include "maintenance/diskette_ready.h"

#include "host/dos.h"

namespace tarnix::maintenance {

int floppy_attempts(const std::function<int()>& sector_test, const std::function<void()>& reset) {
  int status = sector_test();
  if (status == floppy_status::ready) return status;
  reset();
  return sector_test();
}

// The host's test reads the first sector and writes it back; there is no drive to reset.
int floppy_rdy(host::Dos& dos, int drive) {
  const char letter = drive == 1 ? 'B' : 'A';
  return floppy_attempts([&] { return dos.diskette_ready(letter); }, [] {});
}

int floppy_rdy(host::Dos& dos, std::span<const table::Value> args) {
  int drive = 0;
  if (args.size() == 1 && args[0].type() == 'N') {
    const double number = args[0].as_number();
    if (number >= 0 && number < 2) drive = static_cast<int>(number);
  }
  return floppy_rdy(dos, drive);
}

}  // namespace tarnix::maintenance
