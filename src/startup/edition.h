#pragma once
// The identity of this edition: table name, title, notice, the publisher's contact line and the
// example library folder of the disk-copy screen. The publisher is fictional.
#include <string_view>

namespace tarnix::startup::edition {

inline constexpr std::string_view database = "TARNIX";
inline constexpr std::string_view title = "Tarnix Product Directory";
inline constexpr std::string_view notice = ", (c) 1994 Bramblewood Software Archive";
inline constexpr std::string_view contact_line = "USA Voice Tel:(555) 010-2368, Fax:(555) 010-2369";
inline constexpr std::string_view example_folder = "TARNIX";
inline constexpr bool update_flag = false;

}  // namespace tarnix::startup::edition
