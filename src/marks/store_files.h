#pragma once
// The plain line files of a mark store, read without following a link, waiting on a FIFO or
// taking in more than a store ever holds, and written whole under a temporary name renamed
// into place.
// The file layout: docs/formats/marks.md.
#include <filesystem>
#include <string>
#include <vector>

namespace tarnix::marks {

// The non-empty lines of the file; none when it is missing or is not a plain file of ours
// (a link, a FIFO, a device, over 64 MiB, holding NUL bytes).
std::vector<std::string> read_store_lines(const std::filesystem::path& path);
// The same, a file that is there but not ours renamed NAME.set-aside: the returned notice
// names it and says why ("" when nothing was set aside).
std::string read_store_lines_or_set_aside(const std::filesystem::path& path,
                                          std::vector<std::string>& lines);
// The whole file into `text`; why it is not a plain file of ours ("not a plain file", "too
// large", "damaged"), "missing", or "".
std::string read_store_text(const std::filesystem::path& path, std::string& text);
// Its first line alone ("" as above).
std::string read_first_store_line(const std::filesystem::path& path);
// False when the file could not be written; what was there is then unchanged.
bool write_store_lines(const std::filesystem::path& path, const std::vector<std::string>& lines);
bool write_store_text(const std::filesystem::path& path, const std::string& text);

}  // namespace tarnix::marks
