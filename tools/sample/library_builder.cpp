/*
 * Turns a product record into a ZIP archive on disk. archive_members puts the contents together in
 * memory, and LibraryBuilder::add then either packs them with imploded_zip or writes them to the
 * .staging folder for make_zip. Both paths take their time from the release date, and the data
 * file comes from a seeded random stream, so neither depends on the clock. The constructor clears
 * old archives before the first add, and the destructor removes the staging folder.
 */
#include "sample/library_builder.h"

#include <cctype>

#include "sample/doc_texts.h"
#include "sample/dos_program.h"
#include "sample/edition_files.h"
#include "sample/sample_random.h"
#include "sample/zip_archiver.h"

namespace tarnix::tools {

namespace {

constexpr std::uint64_t kDataStream = 5;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d) {
  // January and February count as months of the previous year, which puts the leap day last. For 1
  // January 1990, y becomes 1989, era 4, yoe 389, doy 306 and doe 142385, giving 584388 + 142385 -
  // 719468 = 7305.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// Noon of the release date (or of 1 January 1990), as the archived files' time.
DosDateTime release_time(const SampleProduct& product) {
  const std::string& date = product.reldate.empty() ? std::string("19900101") : product.reldate;
  // Only the date is given, so the hour keeps its default of 12. The text must hold eight digits
  // in YYYYMMDD order; stoi throws on a part that does not start with a number.
  return {std::stoi(date.substr(0, 4)), std::stoi(date.substr(4, 2)), std::stoi(date.substr(6, 2))};
}

std::int64_t file_time(const SampleProduct& product) {
  const DosDateTime t = release_time(product);
  return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600;
}

// Gives the same stem that fill_files uses in RUNCOMMAND, so the command names a program that is
// in the archive. A lower-case CATNAME still yields an upper-case stem.
std::string program_stem(const std::string& catname) {
  std::string stem;
  for (unsigned char c : catname)
    if (std::isalnum(c)) stem.push_back(static_cast<char>(std::toupper(c)));
  return stem.substr(0, 8);
}

std::string data_bytes(std::uint64_t seed, int index, int size) {
  SampleRandom random = SampleRandom::for_item(seed, kDataStream, static_cast<unsigned>(index));
  std::string bytes(static_cast<std::size_t>(size), '\0');
  for (char& byte : bytes) byte = static_cast<char>(random.next() & 0xFF);
  return bytes;
}

}  // namespace

void remove_archives(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) return;
  // An interrupted run can leave the staging folder behind, since then no destructor removes it.
  std::filesystem::remove_all(folder / ".staging");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == ".ZIP" && entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
}

std::string archive_name(const std::string& catname) {
  // Only the first character decides: "alpha" gives "alpha.zip", while "ALPHA", a leading digit or
  // an empty name gives ".ZIP".
  const bool lower = !catname.empty() && std::islower(static_cast<unsigned char>(catname[0]));
  return catname + (lower ? ".zip" : ".ZIP");
}

std::vector<std::string> doc_names(const std::string& docfile) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < docfile.size()) {
    // At the last name find returns npos, which min turns into the end of the text. In "A.TXT
    // B.DOC" the second space gives end == start, so nothing is added for it.
    const std::size_t end = std::min(docfile.find(' ', start), docfile.size());
    if (end > start) names.push_back(docfile.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

LibraryBuilder::LibraryBuilder(std::filesystem::path folder, std::uint64_t seed)
    : folder_(std::filesystem::absolute(folder)), staging_(folder_ / ".staging"), seed_(seed) {
  remove_archives(folder_);
  std::filesystem::create_directories(staging_);
}

LibraryBuilder::~LibraryBuilder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(staging_, ignored);
}

std::vector<ZipMember> archive_members(const SampleProduct& product, int index,
                                       std::uint64_t seed) {
  std::vector<ZipMember> members;
  for (const std::string& name : doc_names(product.docfile))
    members.push_back({name, doc_text(product, name)});
  const std::string stem = program_stem(product.catname);
  members.push_back({stem + ".COM", com_program("Thank you for trying " + product.name + "!",
                                                product.name + " ran.\r\n")});
  if (product.runcommand == "GO.BAT") members.push_back({"GO.BAT", batch_starting(stem + ".COM")});
  members.push_back({stem + ".DAT", data_bytes(seed, index, product.data_bytes)});
  return members;
}

std::vector<std::filesystem::path> LibraryBuilder::stage(const std::vector<ZipMember>& members) {
  // Starts from an empty folder, so files of the previous product cannot mix with this one's.
  std::filesystem::remove_all(staging_);
  std::filesystem::create_directories(staging_);
  std::vector<std::filesystem::path> files;
  for (const ZipMember& member : members) {
    files.push_back(staging_ / member.name);
    write_text_file(files.back(), member.bytes);
  }
  return files;
}

std::uint64_t LibraryBuilder::add(const SampleProduct& product, int index) {
  const std::filesystem::path archive = folder_ / archive_name(product.catname);
  const auto members = archive_members(product, index, seed_);
  // Method 2 is built in memory and needs no staging; 1 is Store and other values mean Deflate.
  if (product.zip_method == 2)
    write_text_file(archive, imploded_zip(members, release_time(product)));
  else
    make_zip(archive, stage(members),
             product.zip_method == 1 ? ZipMethod::Store : ZipMethod::Deflate, file_time(product));
  ++archives_;
  // ProductRows writes this size to FILESIZE and uses it to choose the disk.
  return std::filesystem::file_size(archive);
}

}  // namespace tarnix::tools
