#pragma once
// The text files inside a product's archive (CR LF lines, as DOS programs shipped them).
#include <string>
#include <string_view>

#include "sample/sample_product.h"

namespace tarnix::tools {

// The content of text file `doc_name` of `product`: read-me and manual texts, an order form, a
// long manual with 100-character lines, an empty HISTORY.TXT, a WHATSNEW.TXT without final CR LF.
std::string doc_text(const SampleProduct& product, std::string_view doc_name);

// Words joined into CR LF lines of at most `width` characters (a longer word stands alone).
std::string wrap_lines(std::string_view text, std::size_t width);

}  // namespace tarnix::tools
