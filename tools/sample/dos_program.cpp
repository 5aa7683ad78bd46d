#include "sample/dos_program.h"

#include <cstdint>
#include <stdexcept>

namespace tarnix::tools {

namespace {

constexpr std::uint16_t kOrigin = 0x100;  // .COM programs are loaded at offset 100h

void word(std::string& code, std::uint16_t value) {
  code.push_back(static_cast<char>(value & 0xFF));
  code.push_back(static_cast<char>(value >> 8));
}

void bytes(std::string& code, std::initializer_list<unsigned char> values) {
  for (unsigned char value : values) code.push_back(static_cast<char>(value));
}

// The machine code; the data follows at `data`: file name, message, RAN.TXT text.
std::string machine_code(std::uint16_t file_name, std::uint16_t message, std::uint16_t text,
                         std::uint16_t text_length) {
  std::string code;
  bytes(code, {0xBA}), word(code, message);                 // mov dx, message
  bytes(code, {0xB4, 0x09, 0xCD, 0x21});                    // mov ah, 09h; int 21h
  bytes(code, {0xB4, 0x3C, 0x31, 0xC9});                    // mov ah, 3Ch; xor cx, cx
  bytes(code, {0xBA}), word(code, file_name);               // mov dx, file_name
  bytes(code, {0xCD, 0x21, 0x72, 0x10});                    // int 21h; jc +16 (to wait)
  bytes(code, {0x89, 0xC3, 0xB4, 0x40});                    // mov bx, ax; mov ah, 40h
  bytes(code, {0xB9}), word(code, text_length);             // mov cx, text_length
  bytes(code, {0xBA}), word(code, text);                    // mov dx, text
  bytes(code, {0xCD, 0x21, 0xB4, 0x3E, 0xCD, 0x21});        // int 21h; mov ah, 3Eh; int 21h
  bytes(code, {0x80, 0x3E, 0x80, 0x00, 0x00, 0x74, 0x04});  // cmp byte [80h], 0; je +4
  bytes(code, {0xB4, 0x08, 0xCD, 0x21});                    // mov ah, 08h; int 21h
  bytes(code, {0xB8, 0x00, 0x4C, 0xCD, 0x21});              // mov ax, 4C00h; int 21h
  return code;
}

constexpr std::uint16_t kCodeLength = 50;

}  // namespace

std::string com_program(std::string_view message, std::string_view ran_text) {
  if (message.find('$') != std::string_view::npos)
    throw std::invalid_argument("the message of a DOS program cannot hold '$'");
  const std::string file_name("RAN.TXT\0", 8);
  const std::size_t total = kCodeLength + file_name.size() + message.size() + 3 + ran_text.size();
  if (total > 0xFF00 - kOrigin) throw std::invalid_argument("DOS program too large");
  const auto at = [](std::size_t offset) { return static_cast<std::uint16_t>(kOrigin + offset); };
  const std::size_t message_at = kCodeLength + file_name.size();
  const std::size_t text_at = message_at + message.size() + 3;
  std::string program = machine_code(at(kCodeLength), at(message_at), at(text_at),
                                     static_cast<std::uint16_t>(ran_text.size()));
  if (program.size() != kCodeLength) throw std::logic_error("DOS program code length changed");
  program += file_name;
  program += message;
  program += "\r\n$";
  program += ran_text;
  return program;
}

std::string batch_starting(std::string_view program) {
  return "@ECHO OFF\r\n" + std::string(program) + "\r\n";
}

}  // namespace tarnix::tools
