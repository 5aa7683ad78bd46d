#pragma once
// The directory test, shared with the operations (see operations/writable_directory.h).
#include "operations/writable_directory.h"

namespace tarnix::record {

using operations::isdir;

}  // namespace tarnix::record
