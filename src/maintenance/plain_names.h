#pragma once
// Names that may be put into a DOS command line built by the maintenance routines. A name
// holding a separator, a wildcard, a drive colon, a redirection or ".." is refused before any
// command is built, so no directory entry can make a command reach beyond what it names.
#include <string_view>

namespace tarnix::maintenance {

// One plain file or directory name: no path separator, drive, wildcard, blank or other
// character that the command line would read as something else; not "." or "..".
bool is_plain_name(std::string_view name);

// A directory path without drive ("\HOME\ANN\ED"): plain names joined by backslashes.
bool is_plain_directory_path(std::string_view path);

}  // namespace tarnix::maintenance
