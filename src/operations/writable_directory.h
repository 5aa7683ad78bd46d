#pragma once
// The directory test: true when a file can be created in the directory, found out by creating
// and deleting the scratch file "deleteme.!!!" there. Shows nothing.
#include <string_view>

namespace tarnix::host {
class Dos;
}

namespace tarnix::operations {

// `pathname`: relative or absolute, with or without drive and trailing backslash; "" tests the
// root of the current drive.
bool isdir(host::Dos& dos, std::string_view pathname);

}  // namespace tarnix::operations
