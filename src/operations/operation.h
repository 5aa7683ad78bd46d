#pragma once
// What every operation shares. An operation is one thing the program does for the user
// (install, remove, run, a report), written once as a function over the program-run state: a
// typed request in, a typed outcome out, no keys read and no screen drawn. The screens put
// their prompts and messages around it; the scripting commands call it directly.
#include <functional>
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

// Tells whoever listens on the run (tests) that the operation `name` starts.
void announce(startup::ProgramRun& run, std::string_view name);
// The same for an operation that works on no program run (one that makes an edition): tells
// `listener` when it is set.
void announce(const std::function<void(std::string_view)>& listener, std::string_view name);

}  // namespace tarnix::operations
