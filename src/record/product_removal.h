#pragma once
// Removing one installed product: the files of its subdirectory in the program directory are
// deleted by DEL (its question answered from Y.$$$), then the subdirectory itself is removed
// when nothing is left in it. Every route that removes a product (the record screen, the
// removal of all products, the scripting command) goes through here.
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Runs "del FN\*.* <y.$$$ >nul" and removes the subdirectory FN of the current directory, which
// must be the program directory. Nothing is written, run or deleted unless `fn` is a plain DOS
// name and FN is a real subdirectory (not a link). True when the subdirectory is gone.
bool remove_installed_product(startup::ProgramRun& run, std::string_view fn);

}  // namespace tarnix::record
