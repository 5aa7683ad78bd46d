#include "startup/answer_file.h"

#include <string>

#include "host/dos.h"
#include "platform/runtime_error.h"
#include "services/error_handlers.h"

namespace tarnix::startup {

void write_command_answers(ProgramRun& run, std::string_view name, std::string_view answers) {
  const std::string bytes = std::string(answers) + '\x1A';
  services::attempt(run, [&] {
    if (const auto status = run.dos.write_file(name, bytes); !status.ok())
      throw RuntimeError(ErrorKind::Open, "open error", "SET ALTERNATE", run.dos.shown_path(name),
                         status.code());
  });
}

}  // namespace tarnix::startup
