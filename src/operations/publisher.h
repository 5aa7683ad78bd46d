/*
 * Holds fixed display texts as compile-time string views, already broken into lines, so that code
 * showing them need not wrap anything. Being inline, each constant is one object across the whole
 * program. The report line functions put their own blanks in front of the notice and the phone
 * line, so a longer text here widens the report.
 */
#pragma once
// The publisher's texts of this edition, shown by the about screen and the files-by-type report.
// The publisher, its addresses and its numbers are fictional.
#include <array>
#include <string_view>

#include "startup/edition.h"

namespace tarnix::operations::publisher {

// Line 2 of the files-by-type report, after 18 blanks: it keeps to the report's 78 columns.
inline constexpr std::string_view notice = "Copyright (c) 1994 Bramblewood Software Archive.";
// Printed after 15 blanks, so it has 63 characters before it passes column 78.
inline constexpr std::string_view phones = startup::edition::contact_line;

inline constexpr std::string_view banner = "***  The Bramblewood Shareware Shelf  ***";
inline constexpr std::string_view address =
    "Bramblewood Software Archive, 12 Larkspur Lane, Fernhollow, OR 97999";

// Two entries to a row; the second starts after 31 characters, whatever the length of the first,
// so the blanks between them change with the names.
inline constexpr std::array<std::string_view, 4> dealers = {
    "Canada (555) 014-2210          United Kingdom (555) 014-7731",
    "Australia (555) 014-3382       New Zealand (555) 014-9054",
    "Germany (555) 014-6617         Netherlands (555) 014-1148",
    "Sweden (555) 014-5529          South Africa (555) 014-8806",
};

// The array size is part of the type: an extra line without a higher count does not compile, and a
// missing one leaves an empty view at the end.
inline constexpr std::array<std::string_view, 8> other_libraries = {
    "Bramblewood also keeps these libraries, each with its own directory program:",
    "  - The Lantern Collection: educational programs for home and school, from",
    "    spelling drills to star charts.",
    "  - The Workbench Shelf: business and home-office tools, spreadsheets,",
    "    databases, word processors and accounting.",
    "  - The Toolbox Shelf: utilities for disks, files, memory and printers.",
    "  - The Easel Shelf: drawing, painting, clip art and font programs.",
    "Ask for the subject list of any shelf at the numbers above.",
};

// The longest lines are 77 characters.
inline constexpr std::array<std::string_view, 6> assembly = {
    "Every product on this shelf was tested by our staff before it was catalogued:",
    "each one was unpacked, checked for viruses, run, and described in this list.",
    "Products are grouped on numbered library diskettes, one ZIP file per product.",
    "Subscribers get an update disk every quarter with new and revised products",
    "and a fresh copy of this directory, so the listings never fall out of date.",
    "Call or write for subscription rates; dealers carry single library diskettes.",
};

}  // namespace tarnix::operations::publisher
