#pragma once
// The about screen: the publisher's information around the edition title, left by any key.

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::reports {

void custhelp(startup::ProgramRun& run);

}  // namespace tarnix::reports
