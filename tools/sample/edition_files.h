#pragma once
// The small files around the tables: README, DEFAULTS.MEM, UNZIP.EXE and demo.env.
#include <filesystem>
#include <string>

namespace tarnix::tools {

// The edition's README (CR LF lines).
std::string readme_text(int products, int types);

// DEFAULTS.MEM with DEFLIBLOC naming the library drive ("L:").
void write_defaults(const std::filesystem::path& dir);

// UNZIP.EXE as a symbolic link to the host's unzip (found on PATH, else /usr/bin/unzip).
void link_unzip(const std::filesystem::path& dir);

// demo.env: maps the library drive letter to the absolute library folder for the demo script.
void write_demo_env(const std::filesystem::path& dir, const std::filesystem::path& library);

// `text` inside single quotes for a POSIX shell.
std::string shell_quoted(const std::string& text);

void write_text_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tarnix::tools
