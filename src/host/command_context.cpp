/*
 * Gives a command its standard input and output after redirection. open() must succeed before the
 * command runs: it loads redirected input whole into a queue of lines and prepares the output
 * target. Text for a file or the printer then gathers in a buffer that reaches its target only in
 * finish(), while console text appears at once. Failures of the redirection itself go straight to
 * the console, not into the redirected output.
 */
#include "host/command_context.h"

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "platform/runtime_error.h"

namespace tarnix::host {
namespace {

// Lines of a redirected input file: CR, LF or CR LF end a line; 0x1A ends the input.
std::deque<std::string> split_input(std::string_view bytes) {
  std::deque<std::string> lines;
  if (const auto eof = bytes.find('\x1a'); eof != bytes.npos) bytes = bytes.substr(0, eof);
  std::string current;
  // Tells an unfinished last line from a final line end: "a\r\n\r\nb" gives "a", "" and "b", while
  // "a\r\n" gives just "a".
  bool open_line = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char ch = bytes[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(std::move(current));
      // A moved-from string has no guaranteed content, so it is emptied before reuse.
      current.clear();
      open_line = false;
      if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      current += ch;
      open_line = true;
    }
  }
  if (open_line) lines.push_back(std::move(current));
  return lines;
}

}  // namespace

CommandContext::CommandContext(CommandInterpreter& interpreter, CommandLine line)
    : interpreter_(interpreter), line_(std::move(line)), args_(split_arguments(line_.tail)) {}

Dos& CommandContext::dos() {
  return interpreter_.dos();
}
Console& CommandContext::console() {
  return interpreter_.console();
}

bool CommandContext::open() {
  if (!line_.error.empty()) {
    console().write(std::string(line_.error) + "\r\n");
    return false;
  }
  // Input comes first: a missing input file stops the command before the output file is created or
  // emptied, and a command may name the same file for both.
  return open_input() && open_output();
}

bool CommandContext::open_input() {
  if (!line_.input) return true;
  if (is_null_device(*line_.input)) {
    // An empty queue means input that is already at its end, whereas an unset one means reading
    // from the console.
    input_lines_.emplace();
    return true;
  }
  const auto bytes = dos().read_file(*line_.input);
  if (!bytes) {
    console().write(std::string(message::file_not_found) + "\r\n");
    return false;
  }
  input_lines_ = split_input(*bytes);
  return true;
}

bool CommandContext::open_output() {
  if (!line_.output) return true;
  if (is_null_device(*line_.output)) {
    sink_ = Sink::Null;
    return true;
  }
  if (is_printer_device(*line_.output)) {
    sink_ = Sink::Printer;
    return true;
  }
  sink_ = Sink::File;
  // Writing nothing creates the file, or empties it unless appending, so a bad target is reported
  // before the command does any work.
  if (dos().write_file(*line_.output, "", line_.append).ok()) return true;
  console().write(std::string(message::file_creation_error) + "\r\n");
  return false;
}

// A command that wrote nothing needs no step here, as open_output() has already created its file.
// A printer failure is reported but still returns true.
bool CommandContext::finish() {
  if (buffered_.empty()) return true;
  bool written = true;
  // Appends in either mode, since open_output() has already emptied the file where that was
  // wanted.
  if (sink_ == Sink::File && !dos().write_file(*line_.output, buffered_, true).ok()) {
    console().write(std::string(message::insufficient_space) + "\r\n");
    written = false;
  }
  if (sink_ == Sink::Printer) {
    try {
      dos().printer().print(buffered_);
    } catch (const RuntimeError&) {
      console().write("Printer not ready\r\n");
    }
  }
  // Makes a second call do nothing instead of writing the text twice.
  buffered_.clear();
  return written;
}

void CommandContext::write(std::string_view text) {
  switch (sink_) {
    case Sink::Console:
      console().write(text);
      break;
    case Sink::File:
    case Sink::Printer:
      buffered_.append(text);
      break;
    case Sink::Null:
      break;
  }
}

void CommandContext::line(std::string_view text) {
  write(text);
  write("\r\n");
}

std::optional<std::string> CommandContext::read_line() {
  if (!input_lines_) return console().read_line();
  if (input_lines_->empty()) return std::nullopt;
  auto line = std::move(input_lines_->front());
  input_lines_->pop_front();
  return line;
}

bool CommandContext::ask_yes_no(std::string_view question) {
  for (;;) {
    write(question);
    const bool typed = !input_lines_;  // the console ends a typed line itself
    const auto answer = read_line();
    if (!typed) write("\r\n");
    // Without this exit, input that has run out would repeat the question forever.
    if (!answer) return false;
    const auto first = answer->find_first_not_of(" \t");
    const char letter = first == std::string::npos ? '\0' : (*answer)[first];
    if (letter == 'y' || letter == 'Y') return true;
    if (letter == 'n' || letter == 'N') return false;
  }
}

// A name without a drive, or one that does not parse, gets the path message. The drive message
// needs a parsed drive that does not exist.
std::string_view CommandContext::locate_error(std::string_view name) {
  const auto parsed = parse_dos_path(name);
  if (parsed && parsed->drive != 0 && !dos().drive_exists(parsed->drive))
    return message::invalid_drive;
  return message::path_not_found;
}

// Takes only the lines that read_line() has not consumed and leaves the queue empty, so a second
// call returns "" rather than nullopt. The last line gains an LF even if the file had none.
std::optional<std::string> CommandContext::input_text() {
  if (!input_lines_) return std::nullopt;
  std::string text;
  for (auto& line : *input_lines_) text += line + "\n";
  input_lines_->clear();
  return text;
}

std::optional<std::pair<std::string, Location>> CommandContext::first_operand() {
  const auto all = operands();
  if (all.empty()) {
    line(message::required_parameter);
    return std::nullopt;
  }
  const auto where = dos().locate(all[0]);
  if (!where) {
    line(locate_error(all[0]));
    return std::nullopt;
  }
  return std::pair{all[0], *where};
}

std::vector<std::string> CommandContext::operands() const {
  std::vector<std::string> out;
  // front() requires a non-empty string, so args_ must never hold an empty argument.
  for (const auto& arg : args_)
    if (arg.front() != '/') out.push_back(arg);
  return out;
}

bool CommandContext::has_switch(std::string_view name) const {
  for (const auto& arg : args_)
    if (arg.front() == '/' && equals_ignore_case(std::string_view(arg).substr(1), name))
      return true;
  return false;
}

std::optional<std::string> CommandContext::switch_value(std::string_view prefix) const {
  for (const auto& arg : args_) {
    // With prefix "F:", "/F:1.44" yields "1.44" and a bare "/F:" yields an empty string, not
    // nullopt. The first matching argument wins.
    if (arg.front() != '/' || arg.size() <= prefix.size()) continue;
    if (equals_ignore_case(std::string_view(arg).substr(1, prefix.size()), prefix))
      return arg.substr(1 + prefix.size());
  }
  return std::nullopt;
}

}  // namespace tarnix::host
