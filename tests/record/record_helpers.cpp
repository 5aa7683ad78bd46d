/*
 * Builds the files the record tests need and reads back what the program leaves on disk. ZIP
 * archives come from two sources: one writer assembles the headers byte by byte, so a member can
 * have any name or be a link with no such file on disk, while the other has the host's zip pack a
 * real directory. Plain files are written and read in binary, so CR LF pairs and raw bytes pass
 * unchanged.
 */
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/dos.h"
#include "host/process.h"
#include "platform/table/engine.h"
#include "platform/table/memory_variables.h"
#include "record_fixture.h"

namespace tarnix::record::testing {
namespace {

// Works bit by bit from an all-ones start and inverts the result, as ZIP requires: "123456789"
// gives 0xCBF43926 and empty input gives 0.
std::uint32_t crc32_of(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // The subtraction yields all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The fields local and central headers share, from "version needed" to the name lengths.
void common_fields(std::string& out, const ZipMember& m, std::uint32_t crc) {
  put16(out, 10);      // version needed
  put16(out, 0);       // flags
  put16(out, 0);       // stored
  put16(out, 0);       // time
  put16(out, 0x5021);  // date 2020-01-01
  put32(out, crc);
  put32(out, static_cast<std::uint32_t>(m.bytes.size()));
  put32(out, static_cast<std::uint32_t>(m.bytes.size()));
  put16(out, static_cast<std::uint32_t>(m.name.size()));
  put16(out, 0);  // extra length
}

}  // namespace

void write_stored_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
  std::string local, central;
  for (const ZipMember& m : members) {
    const std::uint32_t crc = crc32_of(m.bytes);
    // Taken before this member is appended, so it points at the member's own local header; the
    // first one gets 0.
    const auto offset = static_cast<std::uint32_t>(local.size());
    put32(local, 0x04034b50);
    common_fields(local, m, crc);
    local += m.name + m.bytes;
    put32(central, 0x02014b50);
    put16(central, m.symlink ? 0x0314 : 0x0014);  // made by Unix when a link
    common_fields(central, m, crc);
    put16(central, 0);  // comment length
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    // The upper half is the Unix mode: 0xA1FF is octal 120777, a symbolic link with all
    // permissions.
    put32(central, m.symlink ? 0xA1FF0000u : 0u);
    put32(central, offset);
    central += m.name;
  }
  std::string end;
  put32(end, 0x06054b50);
  put16(end, 0);
  put16(end, 0);
  put16(end, static_cast<std::uint32_t>(members.size()));
  put16(end, static_cast<std::uint32_t>(members.size()));
  put32(end, static_cast<std::uint32_t>(central.size()));
  put32(end, static_cast<std::uint32_t>(local.size()));
  put16(end, 0);
  write_file(path, local + central + end);
}

void run_zip(const std::filesystem::path& archive, const std::filesystem::path& dir,
             const std::string& options) {
  // The shell changes directory first, so a relative archive path would be taken from `dir`; the *
  // passes over names starting with a dot.
  const std::string command =
      "cd '" + dir.string() + "' && zip -q " + options + " '" + archive.string() + "' * >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("zip failed: " + command);
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void link_unzip(const std::filesystem::path& home) {
  std::filesystem::create_symlink(host::find_program("unzip").value_or("unzip"),
                                  home / "UNZIP.EXE");
}

std::string dos_path(testkit::ProgramHarness& h, const std::filesystem::path& path) {
  return h.run().dos.to_dos(path.string());
}

std::string saved_defliblock(testkit::ProgramHarness& h) {
  table::MemoryVariables vars;
  vars.restore((h.home() / "DEFAULTS.MEM").string());
  auto value = vars.get("DEFLIBLOC");
  return value ? value->as_text() : "<none>";
}

}  // namespace tarnix::record::testing
