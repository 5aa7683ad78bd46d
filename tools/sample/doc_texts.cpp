/*
 * Builds the text documents of a sample product from its SampleProduct fields. doc_text chooses
 * the content by exact, case-sensitive file name, and a name it does not list gets the read-me.
 * The read-me and the order form both end with the vendor's address block. The result depends on
 * the arguments alone, so repeated calls give identical bytes.
 */
#include "sample/doc_texts.h"

#include <algorithm>

namespace tarnix::tools {

namespace {

// wrap_lines splits at blanks only, so a line break or tab left in the text would count as part of
// a word. CR LF turns into two blanks, which wrap_lines reduces to one.
std::string one_line(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\t', ' ');
  return line;
}

std::string address_block(const SampleProduct& p) {
  std::string block = "   " + p.vendor + "\r\n";
  for (const std::string* line : {&p.address1, &p.address2, &p.address3, &p.country})
    if (!line->empty()) block += "   " + *line + "\r\n";
  return block;
}

std::string read_me(const SampleProduct& p) {
  std::string text = p.name + "\r\n" + std::string(p.name.size(), '=') + "\r\n\r\n";
  text += wrap_lines(one_line(p.descriptio), 70) + "\r\n";
  text += p.runcommand.empty()
              ? "Start it from the directory where it is installed.\r\n"
              : "To start the program, type " + p.runcommand + " and press Enter.\r\n";
  return text + "\r\nQuestions and registrations:\r\n\r\n" + address_block(p);
}

std::string order_form(const SampleProduct& p) {
  std::string text = "                         ORDER FORM\r\n\r\n";
  text += "Please send me " + p.name + ".\r\n\r\n";
  text += "Price: " + (p.price.empty() ? std::string("see the program") : p.price) + "\r\n\r\n";
  text += "Name    ______________________________________\r\n";
  text += "Address ______________________________________\r\n";
  text += "        ______________________________________\r\n\r\nMail to:\r\n\r\n";
  return text + address_block(p);
}

std::string long_manual(const SampleProduct& p) {
  std::string text = p.name + " - User's Guide\r\n\r\n";
  for (int chapter = 1; chapter <= 12; ++chapter) {
    text += "Chapter " + std::to_string(chapter) + "\r\n\r\n";
    for (int line = 1; line <= 12; ++line) {
      std::string row = "  " + std::to_string(chapter) + "." + std::to_string(line) + "  ";
      while (row.size() < 100) row += (line % 4 == 0) ? "wide-table-column | " : "See the menu. ";
      row.resize(line % 4 == 0 ? 100 : 72);
      text += row + "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string wrap_lines(std::string_view text, std::size_t width) {
  std::string result, line;
  std::size_t start = 0;
  while (start < text.size()) {
    // For the last word find returns npos; capping it at the text size makes end + 1 pass the end
    // and stops the loop.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the joining blank: "hello" and "world" need 11 characters, so they share a line at
    // width 11 but not at 10.
    if (!line.empty() && line.size() + 1 + word.size() > width)
      result += line + "\r\n", line.clear();
    // Consecutive blanks produce empty words; skipping them keeps extra blanks out of the line.
    if (!word.empty()) {
      if (!line.empty()) line += ' ';
      line += word;
    }
    start = end + 1;
  }
  return line.empty() ? result : result + line + "\r\n";
}

std::string doc_text(const SampleProduct& p, std::string_view doc_name) {
  if (doc_name == "HISTORY.TXT") return "";
  if (doc_name == "ORDER.FRM" || doc_name == "REGISTER.TXT") return order_form(p);
  if (doc_name == "MANUAL.DOC") return long_manual(p);
  if (doc_name == "WHATSNEW.TXT") return "Version 1.1\r\n\r\n- Faster start.\r\n- Fewer bugs.";
  if (doc_name == "LICENSE.TXT")
    return "You may copy " + p.name + " freely as long as you change nothing.\r\n";
  if (doc_name == "HINTS.TXT") return "Hint: read the manual first.\r\nHint: save often.\r\n";
  return read_me(p);
}

}  // namespace tarnix::tools
