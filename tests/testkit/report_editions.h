#pragma once
// Small editions for the report tests and byte-for-byte comparison with the golden files.
#include <filesystem>
#include <string>
#include <string_view>

#include "testkit/program_harness.h"

namespace tarnix::testkit::report_editions {

// One product row with the fields the reports read; the others keep their defaults.
Product product(std::string name, std::string type, std::string reldate, double disknum,
                std::string catname, std::string descriptio);

// Six products over two types with memo descriptions: a long one that wraps, a short one with
// code page 437 bytes, an empty one, a blank library name, disk number 0 and empty dates.
EditionSpec memo_edition();

// Rewrites the product table of `home` with DESCRIPTIO as a 40-character text field.
void write_character_edition(const std::filesystem::path& home);

std::string read_bytes(const std::filesystem::path& file);

// Compares `actual` with tests/reports/golden/<name>; with TARNIX_UPDATE_GOLDEN set in the
// environment the golden file is written instead.
void expect_golden(std::string_view name, const std::string& actual);

}  // namespace tarnix::testkit::report_editions
