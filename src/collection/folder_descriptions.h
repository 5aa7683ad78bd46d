#pragma once
// The descriptions a folder gives its files: a FILES.BBS (a line begins with the file name,
// maybe followed by size and date columns, then the description; continuation lines begin
// with blanks, "|" or "+") and a DESCRIPT.ION (one line a file: the name, quoted when it holds
// blanks, then the description). Names are kept upper case; descriptions as raw bytes, lines
// joined with CR LF, for description_text.
#include <map>
#include <string>
#include <string_view>

namespace tarnix::collection {

using FolderDescriptions = std::map<std::string, std::string>;

FolderDescriptions parse_files_bbs(std::string_view bytes);
FolderDescriptions parse_descript_ion(std::string_view bytes);

}  // namespace tarnix::collection
