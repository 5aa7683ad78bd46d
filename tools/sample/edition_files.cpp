/*
 * Produces the small files that accompany a sample edition's tables. The drive letter
 * kLibraryDrive ties two of them together: write_defaults stores it as the install location, and
 * write_demo_env maps the same letter to a folder on the host. readme_text only returns its text,
 * while the writing functions expect their directory to exist.
 */
#include "sample/edition_files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "sample/mem_file.h"
#include "sample/sample_edition.h"

namespace tarnix::tools {

namespace {

// Returns the first executable match in PATH order. Empty entries are skipped, an unset PATH
// counts as empty, and the /usr/bin fallback is returned without checking that it exists.
std::filesystem::path find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / program;
    if (!rest.substr(0, colon).empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    // Drops the entry and its colon; the last entry has no colon, so the count is capped at what
    // is left.
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  return "/usr/bin/" + program;
}

}  // namespace

void write_text_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Output is buffered, so a full disk may show only here; without the flush the destructor would
  // swallow the error.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string readme_text(int products, int types) {
  // The drive letter is written out in this text, so it does not follow a change of kLibraryDrive.
  const std::string lines[] = {
      "                        THE SAMPLE EDITION",
      "",
      "This edition lists " + std::to_string(products) + " programs in " + std::to_string(types) +
          " types. Every program in the",
      "library comes as one ZIP file; the directory program installs it into a",
      "subdirectory of its own directory, runs it, shows its text files and",
      "removes it again.",
      "",
      "All names, vendors, addresses and telephone numbers in this edition are",
      "invented. Any likeness to real programs or companies is coincidence.",
      "",
      "To install a program, look it up, press I on its record screen and give",
      "the library location: the library of this edition is on drive L:.",
      "",
      "Files:",
      "  TARNIX.DBF, TARNIX.DBT   the program directory",
      "  DBTYPES.DBF              the program types",
      "  UNZIP.EXE                the unzip program",
      "  DEFAULTS.MEM             where programs are installed from",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void write_defaults(const std::filesystem::path& dir) {
  write_mem_file(dir / "DEFAULTS.MEM", {{"DEFLIBLOC", std::string(1, kLibraryDrive) + ":"}});
}

void link_unzip(const std::filesystem::path& dir) {
  const std::filesystem::path link = dir / "UNZIP.EXE";
  // create_symlink fails if the name is taken, so an earlier link goes first; remove deletes the
  // link, not its target, and accepts a missing file.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(find_on_path("unzip"), link);
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void write_demo_env(const std::filesystem::path& dir, const std::filesystem::path& library) {
  const std::string mapping = std::string(1, kLibraryDrive) + "=" + library.string();
  std::string text = "# Sourced by scripts/demo: the library folder of this edition is drive ";
  text += std::string(1, kLibraryDrive) + ":.\n";
  // The shell joins the quoted mapping and the expansion into one word. The expansion adds a
  // semicolon and the old value only if that was set and not empty, so the new mapping comes first
  // and no stray semicolon is left.
  text +=
      "export TARNIX_DRIVES=" + shell_quoted(mapping) + "\"${TARNIX_DRIVES:+;$TARNIX_DRIVES}\"\n";
  write_text_file(dir / "demo.env", text);
}

}  // namespace tarnix::tools
