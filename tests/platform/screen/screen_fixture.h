#pragma once
// A screen on the headless backend with its own table engine, for the facility's tests.
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"

namespace tarnix::screen {

struct ScreenFixture {
  table::Engine engine;
  HeadlessBackend backend;
  Screen screen{backend};

  table::MemoryVariables& vars() { return engine.vars(); }
  std::string text(const char* name) { return vars().get(name)->as_text(); }
};

}  // namespace tarnix::screen
