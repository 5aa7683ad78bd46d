#pragma once
// Writing the commands' results: aligned text tables and JSON lines, UTF-8, buffered.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/record_values.h"

namespace tarnix::cli {

// A JSON string literal of UTF-8 text, with the escapes JSON requires.
std::string json_string(std::string_view utf8);
// One JSON object of a record's values: texts as strings, numbers as numbers, logicals as
// true/false, empty dates as null.
std::string json_object(const std::vector<NamedValue>& values);

// A field of an RFC 4180 record: quoted when it holds a comma, a quote, CR or LF.
std::string csv_field(std::string_view text);
std::string csv_line(const std::vector<std::string>& fields);

// Output to a stream with a large buffer; `path` "" or "-" is standard output.
class Output {
 public:
  explicit Output(const std::string& path = {});
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  void write(std::string_view text);
  void line(std::string_view text) {
    write(text);
    write("\n");
  }
  // Flushes and closes; throws CommandFailed when the output could not be written.
  void finish();

 private:
  std::FILE* file_;
  bool owned_;
  std::string buffer_;
};

}  // namespace tarnix::cli
