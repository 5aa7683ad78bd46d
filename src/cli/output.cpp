#include "cli/output.h"

#include <cerrno>
#include <cstring>

#include "cli/session.h"

namespace tarnix::cli {
namespace {

constexpr std::size_t flush_size = 1 << 16;

bool is_json_number(std::string_view text) {
  if (text.empty()) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i >= text.size()) return false;
  bool dot = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !dot) {
      dot = true;
    } else if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  return text.back() != '.';
}

}  // namespace

std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string json_object(const std::vector<NamedValue>& values) {
  std::string out = "{";
  for (const NamedValue& value : values) {
    if (out.size() > 1) out += ",";
    out += json_string(value.name) + ":";
    if (value.type == 'N' && is_json_number(value.text)) {
      out += value.text;
    } else if (value.type == 'L') {
      out += value.text;
    } else if (value.type == 'D' && value.text.empty()) {
      out += "null";
    } else {
      out += json_string(value.text);
    }
  }
  return out + "}";
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string csv_line(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += csv_field(fields[i]);
  }
  return out + "\r\n";
}

Output::Output(const std::string& path)
    : file_(path.empty() || path == "-" ? stdout : std::fopen(path.c_str(), "wb")),
      owned_(!(path.empty() || path == "-")) {
  if (!file_) throw CommandFailed{"cannot write " + path + ": " + std::strerror(errno)};
  buffer_.reserve(flush_size * 2);
}

Output::~Output() {
  if (owned_ && file_) std::fclose(file_);
}

void Output::write(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= flush_size) {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
  }
}

void Output::finish() {
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
  const bool failed = std::fflush(file_) != 0 || std::ferror(file_);
  if (owned_) {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed || !closed) throw CommandFailed{"the output could not be written"};
  } else if (failed) {
    throw CommandFailed{"the output could not be written"};
  }
}

}  // namespace tarnix::cli
