// The commands about one product: show, contents, installed, install, run, remove.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/product_json.h"
#include "cli/record_formatter.h"
#include "cli/record_values.h"
#include "host/command_line.h"
#include "host/diskette.h"
#include "host/dos.h"
#include "host/process.h"
#include "operations/installed.h"
#include "platform/screen/cp437.h"
#include "platform/screen/memo_line.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "record/record_text.h"

namespace tarnix::cli {
namespace {

// The names of a hundred thousand members fit.
constexpr std::size_t kListingLimit = std::size_t{16} << 20;

// The form in which names are compared: find_product() puts the typed name through the same trim
// and upper-casing, so case and outer blanks do not matter.
std::string current_catname(const table::Engine& engine) {
  return text::upper(text::trim(engine.field("CATNAME").as_text()));
}

// An empty label marks a continuation of the row above: show_command() indents its value under
// that row's and leaves it out when empty. A labelled row is printed even without a value.
struct Label {
  std::string_view field;
  std::string_view label;
};
// Rows are printed in this order. The longest label, "Entry last updated", takes 19 characters
// with its colon, which leaves two blanks in the 21-character column of padded_label(); a longer
// label needs a wider column there.
constexpr Label record_labels[] = {{"NAME", "Name"},
                                   {"VENDOR", "Vendor"},
                                   {"ADDRESS1", "Address"},
                                   {"ADDRESS2", ""},
                                   {"ADDRESS3", ""},
                                   {"COUNTRY", "Country"},
                                   {"PHONES", "Phones"},
                                   {"GOODADDRES", "Address status"},
                                   {"TYPE", "Type"},
                                   {"PRICE", "Price"},
                                   {"RELDATE", "Released"},
                                   {"ADDDATE", "Entry last updated"},
                                   {"FILESIZE", "File size"},
                                   {"DISKNUM", "Disk"},
                                   {"CATNAME", "Library file"},
                                   {"DISPLAY", "Display"},
                                   {"JOYSTICK", "Joystick"},
                                   {"MOUSE", "Mouse"},
                                   {"PLAYERS", "#People"},
                                   {"DOCFILE", "Text files"},
                                   {"RUNCOMMAND", "Run command"}};

}  // namespace

std::string library_location(Session& session, const Arguments& args) {
  const std::string saved = session.run().text("DEFLIBLOC");
  const std::optional<std::string> from = args.value("--from");
  std::string typed = from.value_or(saved);
  // A host folder as a shell user types it (made absolute from the shell's directory) goes by
  // its DOS name (C:\srv\library), in its own case; a DOS location gets an upper-case drive.
  if (from && !is_dos_location(*from)) {
    // run() has already made a host path absolute, before the session changed the current
    // directory, so the DOS name is looked up for the folder the user meant.
    const std::string dos_name = session.run().dos.to_dos(typed);
    if (dos_name.empty()) throw CommandFailed{"no drive holds " + typed};
    typed = dos_name;
  } else {
    typed = screen::utf8_to_cp437(typed);
    if (!typed.empty())
      typed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])));
  }
  std::string location = text::trim(typed);
  // "a" has become "A" above and turns into "A:" here.
  if (location.size() == 1 && location != "Z") location += ':';
  // Callers add their own backslash before the file name, so "L:\LIBRARY\" becomes "L:\LIBRARY"
  // and "A:\" becomes "A:".
  if (location.size() >= 3 && location.back() == '\\') location.pop_back();
  if (location.size() < 2) {
    throw CommandFailed{"give the library location with --from: a drive (A:) or a folder"};
  }
  return location;
}

// FN is CATNAME without its trailing blanks, as the record screen takes it: a leading blank
// makes it no plain name, rather than the name of the folder after the blank.
std::string checked_fn(Session& session) {
  const std::string fn = text::trim_right(session.run().engine.field("CATNAME").as_text());
  // Callers paste the name into paths such as L:\LIBRARY\NAME.ZIP, so it is checked here, before
  // any path is made from it.
  if (!host::is_plain_dos_name(fn)) {
    throw CommandFailed{"the library file name is not a plain file name"};
  }
  return fn;
}

namespace {

// The unzip program needs a host path, while the library is known by its DOS name. The file is
// looked for under the DOS name first, so a missing archive and a drive without a host folder get
// different messages.
std::string archive_host_path(Session& session, const std::string& location,
                              const std::string& fn) {
  host::Dos& dos = session.run().dos;
  const std::string archive = location + "\\" + fn + ".ZIP";
  bool found = false;
  try {
    found = dos.file_exists(archive);
  } catch (const host::DisketteError& error) {
    throw CommandFailed{error.dos_message()};  // a damaged or missing library diskette
  }
  if (!found) throw CommandFailed{"the program selected was not found in " + location};
  const auto host_path = dos.to_host(archive);
  if (!host_path) throw CommandFailed{"the library " + location + " is not on a folder drive"};
  return *host_path;
}

// A memo's lines as the record screen reads them (only CR LF ends one), each in UTF-8, ended the
// host's way (LF); a lone CR or LF shows its glyph, as on the screen.
std::string host_lines(std::string_view cp437) {
  std::string out;
  for (const std::string& line : screen::memo_text_lines(cp437)) {
    // The break goes between lines and not after the last, as Output::line() adds that one. Empty
    // lines at the start leave no trace, so a memo of nothing but empty lines gives "", which
    // show_command() takes as no text.
    if (!out.empty()) out += '\n';
    out += screen::cp437_to_utf8(line, false);
  }
  return out;
}

// The member names of a listing, one a line; a name shows every byte as its glyph, so none
// can move the cursor, clear the screen or fake a line of its own.
std::vector<std::string> listed_names(std::string_view listing) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string_view::npos) end = listing.size();
    if (end > start) names.emplace_back(listing.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string padded_label(std::string_view label) {
  std::string text = label.empty() ? std::string() : std::string(label) + ":";
  // Pads a short label and would cut a long one; an empty label gives 21 blanks.
  text.resize(21, ' ');
  return text;
}

}  // namespace

// The result is the table's position, which the callers then read fields from. The index is tried
// first; when the record it lands on is not the wanted one, a scan from the top compares each
// record, ignoring case.
void find_product(Session& session, std::string_view catname) {
  table::Engine& engine = session.run().engine;
  const std::string wanted = text::upper(text::trim(screen::utf8_to_cp437(catname)));
  if (wanted.empty()) throw UsageError{"give a library file name"};
  session.guarded([&] {
    engine.set_index("LIBNAME");
    engine.seek(table::Value::text(wanted));
    // This return leaves only the lambda, with the table on the match.
    if (!engine.eof() && current_catname(engine) == wanted) return;
    engine.set_index("");
    for (engine.go_top(); !engine.eof(); engine.skip(1)) {
      if (host::equals_ignore_case(current_catname(engine), wanted)) return;
    }
  });
  // A match leaves the table on a record, so standing at the end means that the scan ran through
  // without one.
  if (engine.eof()) throw CommandFailed{"no product has the library file name " + wanted};
}

// The record as one JSON object, as every command prints a product.
void show_json(Session& session, Output& out) {
  ProductJson(session.run(), session.home()).append(out.buffer());
  out.line("");
}

void show_command(Session& session, const Arguments& args) {
  find_product(session, args.single_word("library file name"));
  const table::Engine& engine = session.run().engine;
  Output out;
  if (args.flag("--json")) {
    show_json(session, out);
    return out.finish();
  }
  for (const Label& label : record_labels) {
    const std::string value = field_output(engine, label.field);
    if (label.label.empty() && value.empty()) continue;
    out.line(padded_label(label.label) + value);
  }
  // A name that is not plain is shown as it stands and never counts as installed.
  const bool installed = operations::installed(
      session.run(), text::trim_right(session.run().engine.field("CATNAME").as_text()));
  out.line(padded_label("Installed") + (installed ? "yes" : "no"));
  if (engine.deleted()) out.line(padded_label("Deleted") + "yes, the record is marked deleted");
  out.line("Description:");
  out.line(host_lines(field_cp437(engine, "DESCRIPTIO")));
  const std::string advert = host_lines(field_cp437(engine, "ADVERT"));
  if (!advert.empty()) {
    out.line("Additional Information:");
    out.line(advert);
  }
  out.finish();
}

void contents_command(Session& session, const Arguments& args) {
  find_product(session, args.single_word("library file name"));
  const std::string fn = checked_fn(session);
  const std::string archive = archive_host_path(session, library_location(session, args), fn);
  const auto unzip = host::find_program("unzip", session.run().environment);
  if (!unzip) throw CommandFailed{"the unzip program is not installed"};
  host::ProcessSpec spec;
  spec.argv = {*unzip, "-Z1", archive};
  spec.capture_output = true;
  spec.output_limit = kListingLimit;  // a damaged directory can announce members without end
  const host::ProcessResult listed = host::run_process(spec);
  if (listed.output_cut) throw CommandFailed{"cannot list " + archive + ": too many members"};
  if (listed.start_error != 0 || listed.exit_status != 0) {
    throw CommandFailed{"cannot list " + archive + ": " + listed.output};
  }
  Output out;
  const bool json = args.flag("--json");
  for (const std::string& name : listed_names(listed.output)) {
    if (!json) {
      out.line(screen::cp437_to_utf8(name, false));
      continue;
    }
    out.write("{\"name\":");
    append_json_text(out.buffer(), name);
    out.line("}");
  }
  out.finish();
}

void installed_command(Session& session, const Arguments& args) {
  if (!args.words().empty()) throw UsageError{"unexpected " + args.words().front()};
  startup::ProgramRun& run = session.run();
  Output out;
  // Only a name among the program directory's subdirectories can be installed: with none, no
  // product is looked at, and otherwise only those few are looked up on the disk.
  const std::set<std::string> subdirectories = product_subdirectories(session.home());
  if (subdirectories.empty()) return out.finish();
  session.guarded([&] {
    std::optional<ProductJson> json;
    if (args.flag("--json")) json.emplace(run, session.home());
    run.engine.set_index("LIBNAME");
    for (run.engine.go_top(); !run.engine.eof(); run.engine.skip(1)) {
      const std::string fn = text::trim_right(run.engine.field("CATNAME").as_text());
      if (!installed_among(run, subdirectories, fn)) continue;
      if (json) {
        json->append(out.buffer());
        out.line("");
        continue;
      }
      const std::string name = text::trim(run.engine.field("NAME").as_text());
      std::string line = fn;
      line.resize(std::max<std::size_t>(line.size() + 2, 10), ' ');
      out.line(screen::cp437_to_utf8(line + name, false));
    }
  });
  out.finish();
}

}  // namespace tarnix::cli
