#pragma once
// A tiny DOS .COM program, assembled here byte by byte: it prints a message, writes RAN.TXT in
// the current directory (so a test can see that it ran), waits for a key when it was given any
// argument, and exits with code 0.
#include <string>
#include <string_view>

namespace tarnix::tools {

// `message` is printed followed by CR LF (it must not hold '$'); `ran_text` is the content of
// RAN.TXT. Throws std::invalid_argument when the program would exceed one segment.
std::string com_program(std::string_view message, std::string_view ran_text);

// A batch file that starts `program` (CR LF lines).
std::string batch_starting(std::string_view program);

}  // namespace tarnix::tools
