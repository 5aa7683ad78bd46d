#pragma once
// A whole screen as a readable text fixture: 25 rows of characters (UTF-8), then a colour map
// of 25 rows with one letter per cell and a legend naming each letter's colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/screen/backend.h"

namespace tarnix::testkit {

// The characters, one row a line, code page 437 shown as Unicode.
std::string screen_characters(const screen::CellBuffer& cells);
// The colour map and its legend ("a  W/N (07)"), letters given in order of first appearance.
std::string screen_colours(const screen::CellBuffer& cells);
// Both, as stored in a fixture file.
std::string screen_text(const screen::CellBuffer& cells);

// Compares the screen with the fixture file; names the first rows that differ. With
// TARNIX_UPDATE_FIXTURES=1 in the environment the file is written instead.
::testing::AssertionResult matches_screen_fixture(const screen::CellBuffer& cells,
                                                  const std::filesystem::path& fixture);

}  // namespace tarnix::testkit
