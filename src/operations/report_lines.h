#pragma once
// The fixed layouts of the report lines, as pure functions of the field values, so that the
// report writers only walk the table and the layouts can be checked on their own.
#include <string>
#include <string_view>

namespace tarnix::operations {

// A number right-aligned in three characters, rounded; "***" when it does not fit.
std::string str3(double number);

// Report by disk number: disk number, a blank, CATNAME as stored, a blank, at most the first
// 65 characters of the description.
std::string disk_line(double disknum, std::string_view catname, std::string_view description);

// Files-by-type report, columns 1-31 of a product line: file name with ".ZIP" in 14 columns,
// the release date as MM/DD/YY, two blanks, the disk number in 3, four blanks.
std::string type_product_columns(std::string_view catname, std::string_view mmddyy, double disknum);

// The 78-column banner that opens a type group.
std::string type_banner(std::string_view type);

inline constexpr std::string_view type_column_heading =
    "File Name     Date     Disk#   Description";

// The three heading lines of the files-by-type report (without line breaks).
std::string type_title_line(std::string_view title);
std::string type_notice_line();
std::string type_phone_line();

}  // namespace tarnix::operations
