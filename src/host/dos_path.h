#pragma once
// DOS path texts: parsing "A:\DIR\FILE.EXT" into drive and components, joining them back, DOS
// wildcard matching.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::host {

struct DosPath {
  char drive = 0;                       // upper-case letter, 0 when the text names none
  bool absolute = false;                // begins with a backslash (after the drive)
  std::vector<std::string> components;  // as written, "." and ".." included
  bool trailing_separator = false;
};

// Splits a DOS path; "/" counts as "\" as DOS accepts both. Fails on an empty drive letter
// position (":X"), a drive that is not a letter, or characters DOS never takes in a name.
std::optional<DosPath> parse_dos_path(std::string_view text);

// Applies "." and ".." of `path` to the directory `base` (components from the root). ".." at
// the root fails, as DOS refuses it. Returns the components from the root.
std::optional<std::vector<std::string>> normalise(const std::vector<std::string>& base,
                                                  const DosPath& path);

// "C:\A\B" for drive C and {"A","B"}; "C:\" for the root.
std::string format_dos_path(char drive, const std::vector<std::string>& components);
// "A\B" without drive and leading backslash; "" at the root.
std::string join_components(const std::vector<std::string>& components);

// Host names are UTF-8, DOS names code page 437. A host name that is valid UTF-8 and whose
// every character code page 437 has is shown and matched in its code page 437 form; any other
// host name keeps its bytes. A DOS name is created on the host as UTF-8.
std::string dos_name_of_host(std::string_view host_name);
std::string host_name_of_dos(std::string_view dos_name);

std::string to_upper_ascii(std::string_view text);
// Letters compare without case: ASCII, and the code page 437 letters that have both cases
// (\x81 and \x9A, ...).
bool equals_ignore_case(std::string_view a, std::string_view b);
bool has_wildcards(std::string_view name);

// DOS matching of one file name against a mask: the name and the extension (after the last
// ".") are matched apart; "*" matches the rest of its part, "?" one character or none at the
// end; case does not matter. "*.*" matches every name, "*" only names without extension.
bool wildcard_match(std::string_view mask, std::string_view name);

}  // namespace tarnix::host
