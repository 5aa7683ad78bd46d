/*
 * Builds report lines as strings from values passed in, without touching a table or a file; the
 * disk number goes through str3 in both product layouts, so its column keeps its width.
 */
#include "operations/report_lines.h"

#include <cmath>

#include "operations/publisher.h"
#include "platform/text.h"

namespace tarnix::operations {
namespace {}  // namespace

std::string str3(double number) {
  const double rounded = std::round(number);
  // Tested after rounding: 999.4 gives "999", but 999.5 becomes 1000 and gives "***". The limits
  // also keep the cast to int valid and the blank count below from going under zero.
  if (!std::isfinite(rounded) || rounded > 999 || rounded < -99) return "***";
  const std::string digits = std::to_string(static_cast<int>(rounded));
  return std::string(3 - digits.size(), ' ') + digits;
}

std::string disk_line(double disknum, std::string_view catname, std::string_view description) {
  std::string line = str3(disknum);
  line += ' ';
  line += catname;
  line += ' ';
  line += description.substr(0, 65);
  return line;
}

std::string type_product_columns(std::string_view catname, std::string_view mmddyy,
                                 double disknum) {
  std::string line = text::pad(text::trim_right(catname) + ".ZIP", 14);
  line += mmddyy;
  line += "  ";
  line += str3(disknum);
  line += "    ";
  return line;
}

std::string type_banner(std::string_view type) {
  const std::string trimmed = text::trim_right(type);
  // The fixed parts take 35 columns, which leaves 43 for type and stars. "GAMES" gets 38 stars; a
  // type longer than 43 characters gets none and makes the line wider than 78.
  const std::size_t tail = trimmed.size() < 43 ? 43 - trimmed.size() : 0;
  return std::string(25, '*') + "  " + trimmed + " Files  " + std::string(tail, '*');
}

std::string type_title_line(std::string_view title) {
  return std::string(10, ' ') + "PD/Shareware File Listings for " + std::string(title) + ".";
}

std::string type_notice_line() {
  return std::string(18, ' ') + std::string(publisher::notice);
}

std::string type_phone_line() {
  return std::string(15, ' ') + std::string(publisher::phones);
}

}  // namespace tarnix::operations
