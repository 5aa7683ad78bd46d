// DIR: the DOS listing of a directory or a mask: volume lines, one line per entry, the file
// count with its bytes and the bytes free. /B lists bare names; /A includes hidden entries.
#include <cstdio>

#include "host/command_context.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"

namespace tarnix::host {
namespace {

// What to list: the directory's path in parts and the mask applied inside it.
struct Listing {
  char drive = 0;
  std::vector<std::string> directory;
  std::string mask = "*.*";
};

// Works out whether the operand names a directory or a mask. An existing directory "C:\ED" is
// entered and listed with "*.*"; otherwise the last part is the mask. Nullopt means that the
// operand could not be located.
std::optional<Listing> listing_of(CommandContext& context, const std::string& operand) {
  auto& dos = context.dos();
  const auto where = dos.locate(operand.empty() ? "." : operand);
  if (!where) return std::nullopt;
  Listing listing{where->drive, where->directory, "*.*"};
  if (where->name.empty()) return listing;
  if (!has_wildcards(where->name) && dos.directory_exists(operand)) {
    listing.directory.push_back(where->name);
    return listing;
  }
  listing.mask = where->name;
  // A name without a dot stands for any extension: "README" becomes "README.*".
  if (listing.mask.find('.') == std::string::npos) listing.mask += ".*";
  return listing;
}

std::string serial_text(std::uint32_t serial) {
  char text[16];
  // High half, then low half: 0x1A2B3C4D gives "1A2B-3C4D", nine characters that fit the buffer
  // with their end mark.
  std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  return text;
}

void header(CommandContext& context, const Listing& listing) {
  auto& dos = context.dos();
  const auto label = dos.volume_label(listing.drive);
  const std::string drive(1, listing.drive);
  context.line("");
  context.line(label ? " Volume in drive " + drive + " is " + *label
                     : " Volume in drive " + drive + " has no label");
  // A drive without a serial number gets no such line, while a missing label is spelled out.
  if (const auto serial = dos.volume_serial(listing.drive))
    context.line(" Volume Serial Number is " + serial_text(serial));
  context.line(" Directory of " + format_dos_path(listing.drive, listing.directory));
  context.line("");
}

// Lays a name of 8.3 size out in 12 columns without its dot: "README.TXT" is "README", three
// blanks and "TXT". A longer name is printed whole and pushes the later columns right.
std::string entry_line(const DirEntry& entry) {
  // "." and ".." must not be split at their dots, or their names would lose them.
  const auto dot =
      entry.name == "." || entry.name == ".." ? std::string::npos : entry.name.rfind('.');
  std::string base = entry.name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string{} : entry.name.substr(dot + 1);
  std::string name =
      base.size() <= 8 && ext.size() <= 3
          ? base + std::string(9 - base.size(), ' ') + ext + std::string(3 - ext.size(), ' ')
          : entry.name;
  const bool directory = entry.attributes.find('D') != std::string::npos;
  // The directory mark is 14 characters wide like the size column, so the dates line up.
  const std::string size = directory ? " <DIR>        " : right(group_thousands(entry.size), 14);
  return name + size + " " + dos_date_text(entry.written) + "  " + dos_time_text(entry.written);
}

bool shown(const DirEntry& entry, bool all) {
  return all || entry.attributes.find_first_of("HS") == std::string::npos;
}

}  // namespace

int dir_command(CommandContext& context) {
  const auto operands = context.operands();
  const auto listing = listing_of(context, operands.empty() ? std::string{} : operands[0]);
  if (!listing) {
    context.line(context.locate_error(operands.empty() ? "" : operands[0]));
    return 1;
  }
  auto& dos = context.dos();
  auto path = listing->directory;
  path.push_back(listing->mask);
  // The search path is rebuilt from the listing, so a directory operand shows its contents and not
  // its own entry.
  const auto entries = dos.directory(format_dos_path(listing->drive, path));
  const bool bare = context.has_switch("B");
  const bool all = context.has_switch("A");
  if (!bare) header(context, *listing);
  std::uint64_t count = 0, bytes = 0;
  for (const auto& entry : entries) {
    // Entries skipped here are missing from the totals too; the dot entries are left out only in
    // the bare list.
    if (!shown(entry, all) || (bare && (entry.name == "." || entry.name == ".."))) continue;
    context.line(bare ? entry.name : entry_line(entry));
    ++count;
    bytes += entry.size;
  }
  // Counted after the filter, so a directory holding nothing but hidden entries also ends here,
  // with the header already printed unless /B was given.
  if (count == 0) {
    context.line(message::file_not_found);
    return 1;
  }
  if (bare) return 0;
  // 8 + 8 + 15 columns make 31, the width used for the free space below, so both byte numbers end
  // in the same column.
  context.line(right(std::to_string(count), 8) + " file(s)" + right(group_thousands(bytes), 15) +
               " bytes");
  context.line(right(group_thousands(dos.free_space(listing->drive)), 31) + " bytes free");
  return 0;
}

}  // namespace tarnix::host
