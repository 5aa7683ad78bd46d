#include "collection/field_guess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "collection/description_text.h"
#include "platform/text.h"

namespace tarnix::collection {

namespace {

bool is_letter_or_digit(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
         (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0xA5);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Art and rules: lines with fewer than three letters, or where other marks outnumber the
// letters and digits, or where letters stand one by one between blanks ("C O N S P").
bool is_art(std::string_view line) {
  std::size_t letters = 0;
  std::size_t marks = 0;
  std::size_t single_letters = 0;
  std::size_t words = 0;
  std::size_t one_letter_words = 0;  // "OOOO": art drawn with letters
  std::size_t word = 0;
  bool one_letter = true;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    const char c = i < line.size() ? line[i] : ' ';
    if (is_letter_or_digit(c)) {
      one_letter = one_letter && (word == 0 || line[i - 1] == c);
      ++letters;
      ++word;
      continue;
    }
    if (word > 0) {
      ++words;
      single_letters += word == 1;
      one_letter_words += word >= 3 && one_letter;
    }
    word = 0;
    one_letter = true;
    if (c != ' ') ++marks;
  }
  return letters < 3 || marks > letters || single_letters >= 4 ||
         (words > 0 && one_letter_words * 2 > words);
}

std::string tidy(std::string text) {
  const auto is_edge = [](char c) {
    return c == ' ' || c == '-' || c == '*' || c == '=' || c == '~' || c == ':' || c == '.' ||
           c == '/' || c == '@' || c == '!' || c == ',' || c == '|' || c == '>' || c == '<' ||
           c == '[' || c == ']' || c == '#' || c == '"' || static_cast<unsigned char>(c) >= 0xB0;
  };
  std::size_t start = 0;
  while (start < text.size() && is_edge(text[start])) ++start;
  std::size_t end = text.size();
  while (end > start && (is_edge(text[end - 1]) && text[end - 1] != '.')) --end;
  while (end > start && text[end - 1] == ' ') --end;
  text = text.substr(start, end - start);
  // Runs of blanks inside become one.
  std::string out;
  for (char c : text)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

std::string cut_to(std::string text, std::size_t width) {
  if (text.size() <= width) return text;
  const std::size_t blank = text.rfind(' ', width);
  text.resize(blank != std::string::npos && blank > width / 2 ? blank : width);
  return tidy(text);
}

// Where a version number begins: " v1", " V4.12", " 1.02", " version 3".
std::size_t version_at(std::string_view line) {
  const std::string low = lower(line);
  for (std::size_t at = 1; at < low.size(); ++at) {
    if (low[at - 1] != ' ') continue;
    std::size_t digit = at;
    if (low.compare(at, 7, "version") == 0)
      digit = at + 7;
    else if (low.compare(at, 4, "ver.") == 0)
      digit = at + 4;
    else if (low[at] == 'v' || low[at] == 'r')
      digit = at + 1;
    while (digit < low.size() && low[digit] == ' ') ++digit;
    if (digit >= low.size() || !std::isdigit(static_cast<unsigned char>(low[digit]))) continue;
    // A bare number counts only with a point in it ("1.02", not "2017" or "12 instructions").
    if (digit == at) {
      std::size_t end = digit;
      while (end < low.size() && std::isdigit(static_cast<unsigned char>(low[end]))) ++end;
      if (end >= low.size() || low[end] != '.' || end + 1 >= low.size() ||
          !std::isdigit(static_cast<unsigned char>(low[end + 1])))
        continue;
    }
    return at - 1;
  }
  return std::string_view::npos;
}

std::string title_of(std::string_view line) {
  // "This is the FreeDOS Command Shell": the name after the opening.
  for (const std::string_view opening : {"this is the ", "this is an ", "this is a ", "this is "})
    if (lower(line).starts_with(opening)) {
      line.remove_prefix(opening.size());
      break;
    }
  std::string text(line);
  const std::string low = lower(text);
  std::size_t end = text.size();
  for (const std::string_view stop : {" - ", " by ", " (c)", " copyright", " -- ", "(c) ", " (",
                                      " is a ", " is an ", " is the "}) {
    const std::size_t at = low.find(stop);
    if (at != std::string::npos && at > 0) end = std::min(end, at);
  }
  end = std::min(end, version_at(text));
  return tidy(text.substr(0, end));
}

// The vendor's words: up to a year, a comma, a full stop or two blanks.
std::string vendor_words(std::string_view rest) {
  std::string text(rest);
  std::size_t start = 0;
  // A leading year or range of years ("1995-98", "1992 -") goes.
  while (start < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '-' ||
          text[start] == ' ' || text[start] == ',' || text[start] == ':'))
    ++start;
  text = text.substr(start);
  std::size_t end = text.size();
  for (const std::string_view stop : {",", ". ", "  ", " (", " - ", ";", "!"}) {
    const std::size_t at = text.find(stop);
    if (at != std::string::npos) end = std::min(end, at);
  }
  return tidy(text.substr(0, end));
}

// "used by", "inspired by": a " by " that names no maker.
bool low_ends_with_by(const std::string& line) {
  const std::string low = lower(line);
  return low.ends_with(" by") || low == "by";
}

bool by_of_a_verb(const std::string& low, std::size_t by) {
  static constexpr std::array<std::string_view, 10> kVerbs = {
      "used",   "inspired", "supported", "followed", "replaced",
      "caused", "required", "provided",  "powered",  "generated"};
  const std::size_t start = low.rfind(' ', by - 1);
  const std::string_view word =
      std::string_view(low).substr(start == std::string::npos ? 0 : start + 1,
                                   by - (start == std::string::npos ? 0 : start + 1));
  return std::find(kVerbs.begin(), kVerbs.end(), word) != kVerbs.end();
}

std::vector<std::string> lines_of(std::string_view description) {
  std::vector<std::string> lines;
  for (std::string& line : text_lines(description)) lines.push_back(text::trim(line));
  return lines;
}

// Lines that are no title: remarks, addresses, field lists ("Target : ATARI") and sentences
// about the program ("This program ...").
bool is_no_title(const std::string& line) {
  const std::string low = lower(line);
  return is_art(line) || low.find("presents") != std::string::npos ||
         low.find("http://") != std::string::npos || low.find("https://") != std::string::npos ||
         low.find("www.") != std::string::npos || low.starts_with("copyright") ||
         low.starts_with("(c)") || low.find(" : ") != std::string::npos;
}

// "This program ...": a sentence; "This is the NAME" names the program (title_of takes it).
bool is_sentence(const std::string& line) {
  const std::string low = lower(line);
  if (low.starts_with("this is ")) return false;
  for (const std::string_view opening : {"this ", "it ", "the entire ", "for ", "a new ", "an "})
    if (low.starts_with(opening)) return true;
  return false;
}

// Letters set apart for show ("C O N S P I R A C Y") joined again.
std::string joined_letters(const std::string& text) {
  if (text.size() < 5) return text;
  for (std::size_t i = 1; i < text.size(); i += 2)
    if (text[i] != ' ' || text[i - 1] == ' ') return text;
  std::string joined;
  for (std::size_t i = 0; i < text.size(); i += 2) joined += text[i];
  return joined;
}

// The words that begin `line` while they are capitalized: a name wrapped onto the next line.
std::string wrapped_name(const std::string& line) {
  std::string name;
  std::size_t at = 0;
  while (at < line.size() && std::isupper(static_cast<unsigned char>(line[at])) != 0) {
    std::size_t end = at;
    while (end < line.size() && is_letter_or_digit(line[end])) ++end;
    name += (name.empty() ? "" : " ") + line.substr(at, end - at);
    if (end >= line.size() || line[end] != ' ') break;
    at = end + 1;
  }
  return name;
}

}  // namespace

Guess guess_name(std::string_view description, std::size_t width) {
  const std::vector<std::string> lines = lines_of(description);
  // A line that is no sentence about the program first; a sentence only when there is none.
  for (const bool sentences : {false, true}) {
    for (const std::string& line : lines) {
      if (is_no_title(line) || is_sentence(line) != sentences) continue;
      std::string title = title_of(line);
      if (title.size() < 2 || is_art(title)) continue;
      return {cut_to(title, width), line};
    }
  }
  return {};
}

Guess guess_vendor(std::string_view description, std::size_t width) {
  static constexpr std::array<std::string_view, 9> kMarks = {
      "written by ", "copyright (c) ", "copyright ", "(c) ", "-by- ",
      "author: ",    "author - ",      "authors: ",  " by "};
  const std::vector<std::string> lines = lines_of(description);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::string low = lower(line) + (low_ends_with_by(line) ? " " : "");
    for (const std::string_view mark : kMarks) {
      const std::size_t at = mark == " by " && low.starts_with("by ") ? 0 : low.find(mark);
      if (at == std::string::npos || (mark == " by " && at > 0 && by_of_a_verb(low, at))) continue;
      const std::size_t skip = mark == " by " && at == 0 ? 3 : mark.size();
      const std::string rest = skip + at < line.size() ? line.substr(at + skip) : std::string();
      std::string vendor = vendor_words(rest);
      // A name cut by the line's end goes on at the start of the next line.
      if (n + 1 < lines.size() && text::trim(rest) == vendor)
        vendor = tidy(vendor + " " + wrapped_name(lines[n + 1]));
      const std::string low_vendor = lower(vendor);
      if (vendor.size() >= 2 && !is_art(vendor) && !low_vendor.ends_with(" by") &&
          low_vendor.find(" by ") == std::string::npos && !low_vendor.starts_with("copyright") &&
          !low_vendor.starts_with("(c)"))
        return {cut_to(joined_letters(vendor), width), line};
    }
    const std::size_t presents = low.find(" presents");
    if (presents != std::string::npos && presents > 0) {
      std::string vendor = tidy(line.substr(0, presents));
      if (vendor.size() >= 2) return {cut_to(joined_letters(vendor), width), line};
    }
  }
  // "SSAVCALL - KOSS Production 1998": a maker and a year after the title.
  for (const std::string& line : lines) {
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::string rest = tidy(line.substr(dash + 3));
    std::size_t end = rest.size();
    while (end > 0 &&
           (std::isdigit(static_cast<unsigned char>(rest[end - 1])) != 0 || rest[end - 1] == '-'))
      --end;
    if (rest.size() - end < 4 || end == 0 || rest[end - 1] != ' ') continue;
    std::string vendor = tidy(rest.substr(0, end));
    if (vendor.size() >= 2 && !is_art(vendor)) return {cut_to(vendor, width), line};
  }
  return {};
}

}  // namespace tarnix::collection
