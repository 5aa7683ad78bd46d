/*
 * Builds a small library edition in temporary folders, runs the copier on it and reads back what
 * it wrote. The constructor turns the file list into product records and stored ZIP files, starts
 * the harness and points the program's library fields at the LIB folder. After that copy() can be
 * called more than once on the same edition. The image readers run mdir or fsck.fat through a
 * shell and work on the exit status or the text they print.
 */
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "copier_fixture.h"
#include "host/dos.h"
#include "maintenance/library_copier.h"
#include "program/program_run.h"

namespace tarnix::maintenance::testing {

namespace fs = std::filesystem;

namespace {

std::string replace_all(std::string text, std::string_view from, const std::string& to) {
  // The search goes on behind the inserted text, so a folder name that itself held the placeholder
  // would not be replaced again. `from` must not be empty.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Output of a shell command line; its exit status in `status`.
std::string command_output(const std::string& line, int& status) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((line + " 2>&1").c_str(), "r"), ::pclose);
  if (!pipe) throw std::runtime_error("cannot run " + line);
  std::string output;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
    output.append(buffer.data(), n);
  // release() keeps the smart pointer from closing the pipe a second time. The value is a wait
  // status, not the bare exit code, so compare it with 0.
  status = ::pclose(pipe.release());
  return output;
}

std::string command_output(const std::string& line) {
  int status = 0;
  return command_output(line, status);
}

// Incompressible bytes, the same for every run.
void write_data_file(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  // Xorshift needs a state other than zero, because zero would stay zero. The seed is the same for
  // each file, so a shorter file equals the beginning of a longer one.
  std::uint32_t state = 2463534242u;
  for (std::size_t i = 0; i < bytes; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    out.put(static_cast<char>(state & 0xFF));
  }
}

void make_zip(const fs::path& folder, const LibraryFile& file) {
  const fs::path data = folder / (file.catname + ".DAT");
  write_data_file(data, file.bytes);
  const fs::path zip = folder / (file.catname + ".ZIP");
  // -0 stores without compressing, so the ZIP's size follows file.bytes. The exit status is not
  // looked at; the check for the archive below decides.
  command_output("zip -q -0 -j '" + zip.string() + "' '" + data.string() + "'");
  fs::remove(data);
  if (!fs::exists(zip)) throw std::runtime_error("zip did not make " + zip.string());
}

testkit::EditionSpec edition_of(const std::vector<LibraryFile>& files, std::string drives) {
  testkit::EditionSpec spec;
  for (const LibraryFile& file : files) {
    testkit::Product product;
    product.name = file.catname;
    product.catname = file.catname;
    product.disknum = file.disknum;
    spec.products.push_back(product);
  }
  spec.drives = std::move(drives);
  return spec;
}

}  // namespace

// out_ is declared before harness_, so it is already set when the drive mappings are expanded
// here.
CopierFixture::CopierFixture(const std::vector<LibraryFile>& files, std::string_view drives)
    : harness_(std::make_unique<testkit::ProgramHarness>(
          edition_of(files, replace_all(std::string(drives), "{out}", out_.string())))) {
  fs::create_directories(library());
  for (const LibraryFile& file : files) {
    if (file.in_library) make_zip(library(), file);
  }
  harness_->start();
  auto& run = harness_->run();
  run.set_text("DEFZIPDRIV", "C:");
  // substr(2) cuts off the drive letter and colon, because the drive has its own field: "C:\ED"
  // becomes "\ED\LIB".
  run.set_text("DEFZIPDIR", harness_->dos_home().substr(2) + "\\LIB");
}

std::uint64_t CopierFixture::zip_size(std::string_view catname) const {
  return fs::file_size(library() / (std::string(catname) + ".ZIP"));
}

testkit::Ended CopierFixture::copy(std::string_view format, std::string_view keys) {
  harness_->keys(keys);
  return harness_->call([&] { lib2disk(harness_->run(), format); });
}

std::string CopierFixture::listing() const {
  std::ifstream in(harness_->home() / "diskdir.txt", std::ios::binary);
  if (!in) in.open(harness_->home() / "DISKDIR.TXT", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string form_keys(std::string_view date, std::string_view drives, char format, int per_diskette,
                      int start, char reindex) {
  std::string keys(date);
  keys += drives;
  // Enter follows a list of fewer than four letters; the date and the Y/N answers get none.
  // form_keys("110224", "AB", 'Y', 1, 1) gives "110224AB{Enter}Y1{Enter}1{Enter}Y".
  if (drives.size() < 4) keys += "{Enter}";
  keys += format;
  keys += std::to_string(per_diskette) + "{Enter}";
  keys += std::to_string(start) + "{Enter}";
  keys += reindex;
  return keys;
}

std::vector<ImageEntry> image_listing(const fs::path& image) {
  static const std::regex entry(R"(^(\S+) +(\S{1,3})? +(\d+) +(\d{4}-\d\d-\d\d) +(\d+:\d\d))");
  std::vector<ImageEntry> entries;
  std::istringstream lines(command_output("mdir -i '" + image.string() + "' ::"));
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // Headings, totals and subdirectories, which show no size, do not match and are skipped. If
    // mdir fails, its error text does not match either and the list stays empty.
    if (!std::regex_search(line, m, entry)) continue;
    const std::string name = m[2].length() ? m[1].str() + "." + m[2].str() : m[1].str();
    entries.push_back({name, std::stoull(m[3].str()), m[4].str(), m[5].str()});
  }
  return entries;
}

bool image_is_clean(const fs::path& image, std::string& report) {
  int status = 0;
  // -n checks without writing to the image. A tool that cannot be run also ends with a status
  // other than 0 and gives false.
  report = command_output("fsck.fat -n '" + image.string() + "'", status);
  return status == 0;
}

std::string image_serial(const fs::path& image) {
  static const std::regex serial(R"(Serial Number is ([0-9A-F]{4}-[0-9A-F]{4}))");
  const std::string text = command_output("mdir -i '" + image.string() + "' ::");
  std::smatch m;
  return std::regex_search(text, m, serial) ? m[1].str() : "";
}

std::vector<std::string> names_of(const std::vector<ImageEntry>& entries) {
  std::vector<std::string> names;
  for (const ImageEntry& e : entries) names.push_back(e.name);
  return names;
}

}  // namespace tarnix::maintenance::testing
