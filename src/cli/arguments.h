#pragma once
// The arguments of one scripting command: --name VALUE options, --flags and plain words.
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::cli {

// A library location in DOS form: a drive letter alone ("A", "Z"), or a letter and a colon with
// an optional DOS path ("A:", "L:\LIBRARY"). Anything else is a host path.
bool is_dos_location(std::string_view text);

struct UsageError {
  std::string message;
};

class Arguments {
 public:
  // `valued` are the options that take a value (given as "--name VALUE" or "--name=VALUE"),
  // `flags` those that do not; "-h" stands for "--help" where that is a flag, and "--" ends
  // the options (every later argument is a plain word). Anything else beginning with "-" is a
  // usage error.
  Arguments(std::span<const std::string_view> args, const std::set<std::string>& valued,
            const std::set<std::string>& flags);

  std::optional<std::string> value(const std::string& option) const;
  // Every value of an option given more than once, in order (value() gives the last).
  std::vector<std::string> values(const std::string& option) const;
  bool flag(const std::string& option) const { return flags_.contains(option); }
  const std::vector<std::string>& words() const { return words_; }
  // The one plain word the command needs; a usage error naming `what` otherwise.
  std::string single_word(std::string_view what) const;
  // Turns the value of a path option into an absolute path ("-" stays; "" is a usage error), so
  // it keeps its meaning once the program directory is made current.
  void make_path_absolute(const std::string& option);
  // The same for a library location, unless it is a DOS location (is_dos_location).
  void make_location_absolute(const std::string& option);

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, std::vector<std::string>> repeated_;
  std::set<std::string> flags_;
  std::vector<std::string> words_;
};

}  // namespace tarnix::cli
