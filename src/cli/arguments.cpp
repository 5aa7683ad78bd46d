/*
 * Sorts a command's arguments in one pass into option values, flags and plain words, and throws
 * UsageError at the first that fits none. value() and values() read two maps that the constructor
 * fills together. The path methods then rewrite a stored value against the current directory, so
 * they must be called before that directory changes.
 */
#include "cli/arguments.h"

#include <cctype>
#include <filesystem>

namespace tarnix::cli {

Arguments::Arguments(std::span<const std::string_view> args, const std::set<std::string>& valued,
                     const std::set<std::string>& flags) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg(args[i]);
    // No option begins with -" : that is a query's excluded phrase.
    if (options_ended || arg.size() < 2 || arg[0] != '-' || arg[1] == '"') {
      words_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without "=" the position is npos and the whole argument is the name; otherwise the first "="
    // splits, so "--home=a=b" gives "a=b".
    const std::string option = arg.substr(0, equals);
    if (valued.contains(option)) {
      if (equals != std::string::npos) {
        values_[option] = arg.substr(equals + 1);
        repeated_[option].push_back(values_[option]);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, even "--" or another option's name.
        values_[option] = std::string(args[++i]);
        repeated_[option].push_back(values_[option]);
      } else {
        throw UsageError{option + " needs a value"};
      }
    } else if (flags.contains(arg)) {
      flags_.insert(arg);
    } else if (arg == "-h" && flags.contains("--help")) {
      flags_.insert("--help");
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
}

std::vector<std::string> Arguments::values(const std::string& option) const {
  const auto found = repeated_.find(option);
  return found == repeated_.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::string> Arguments::value(const std::string& option) const {
  const auto found = values_.find(option);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool is_dos_location(std::string_view text) {
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return false;
  // "A" and "L:\LIBRARY" pass; "AB" does not.
  return text.size() == 1 || text[1] == ':';
}

void Arguments::make_location_absolute(const std::string& option) {
  const auto found = values_.find(option);
  // An empty value is no DOS location, so it too ends in the usage error.
  if (found != values_.end() && !is_dos_location(found->second)) make_path_absolute(option);
}

void Arguments::make_path_absolute(const std::string& option) {
  const auto found = values_.find(option);
  if (found == values_.end() || found->second == "-") return;
  // An empty name (an unset shell variable) would stand for the standard output or the
  // program directory without the user asking for either.
  if (found->second.empty()) throw UsageError{option + " needs a value"};
  // Only values_ changes; values() still gives the text as typed.
  found->second = std::filesystem::absolute(found->second).lexically_normal().string();
}

std::string Arguments::single_word(std::string_view what) const {
  if (words_.size() != 1) throw UsageError{"give one " + std::string(what)};
  return words_.front();
}

}  // namespace tarnix::cli
