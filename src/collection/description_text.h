#pragma once
// Description bytes from outside (a FILE_ID.DIZ, a line of FILES.BBS) as the program's text:
// code page 437 unless the bytes are valid UTF-8 with characters beyond ASCII; escape
// sequences, control bytes and the DOS end-of-file mark (and all after it) taken out; lines
// ended CR LF, their trailing blanks and the blank lines at both ends dropped; at most `limit`
// bytes kept, cut at a line end where there is one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::collection {

inline constexpr std::size_t kDescriptionLimit = 4000;

std::string description_text(std::string_view bytes, std::size_t limit = kDescriptionLimit);

// The lines of a text made by description_text (or any CR LF / LF text).
std::vector<std::string> text_lines(std::string_view text);

}  // namespace tarnix::collection
