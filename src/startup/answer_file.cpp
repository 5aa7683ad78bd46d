#include "startup/answer_file.h"

#include <string>

#include "host/dos.h"
#include "platform/runtime_error.h"
#include "platform/table/atomic_file.h"
#include "services/error_handlers.h"

namespace tarnix::startup {

void write_command_answers(ProgramRun& run, std::string_view name, std::string_view answers) {
  const std::string bytes = std::string(answers) + '\x1A';
  services::attempt(run, [&] {
    // On a folder the file is written beside its name and renamed, so the open error carries
    // the system's own reason (a full disk, a file too large) and a link of that name is
    // replaced, never written through.
    if (const auto host = run.dos.to_host(name)) {
      table::write_file_atomically(*host, bytes, run.dos.shown_path(name), "SET ALTERNATE");
    } else if (const auto status = run.dos.write_file(name, bytes); !status.ok()) {
      throw RuntimeError(ErrorKind::Open, "open error", "SET ALTERNATE", run.dos.shown_path(name),
                         status.code());
    }
  });
}

}  // namespace tarnix::startup
