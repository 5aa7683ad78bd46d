#pragma once
// The memo-line function: one line of a text laid out at a width, with word wrap and tabs.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::screen {

// Line `n` (1-based) of `text` laid out `width` columns wide, padded with blanks to `width`;
// "" beyond the text. A line breaks after the last blank that lets it fit (that blank is
// dropped), else it is cut at `width`; a tab moves to the next multiple of `tab_size`. Without
// `wrap`, long lines are cut at width and the rest of the line is skipped. Line ends are those
// of memo_text_lines.
std::string memoline(std::string_view text, int width = 79, int n = 1, int tab_size = 4,
                     bool wrap = true);
// The number of lines of `text` at that layout.
int mlcount(std::string_view text, int width = 79, int tab_size = 4, bool wrap = true);
// The lines of a memo as written: only CR LF ends one. A lone CR or LF is a character of its
// line (the screen shows its glyph). A soft return (8D 0A), which memo editors put where they
// wrapped a line, is no line end: it stands for the blank between two words, so the text is
// wrapped again to the width it is shown at.
std::vector<std::string> memo_text_lines(std::string_view text);
// All lines at once (unpadded), for callers that show many.
std::vector<std::string> memo_lines(std::string_view text, int width, int tab_size, bool wrap);

}  // namespace tarnix::screen
