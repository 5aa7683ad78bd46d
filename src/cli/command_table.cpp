/*
 * Keeps the rows of the scripting commands and derives from them the sets of option names and the
 * help and usage texts. The table is built at the first call of commands() and lives until the
 * program ends, so find_command can hand out a pointer to a row and callers may keep it. A row's
 * valued() and flags() split its own options by whether a value follows; help_text and
 * program_usage lay rows out in fixed columns through two local helpers. A row carries either a
 * body run on a session or a standalone function, so whoever runs one has to look which is set.
 */
#include "cli/command_table.h"

#include <algorithm>

#include "cli/commands.h"

namespace tarnix::cli {
namespace {

// Shared by search and installed, which print one product per line. The rows show and contents
// spell out a --json of their own, because their output has another shape.
constexpr CommandOption json_option{"--json", "",
                                    "JSON lines: one object per product, every field,\n"
                                    "\"DELETED\" and \"installed\""};

// The options every command takes, shown after its own.
const std::vector<CommandOption>& common_options() {
  // These rows feed the help text alone: valued() and flags() read only a command's own options.
  // "-h, --help" is a label for the reader and matches no single argument, so a row added here
  // does not make an option work.
  static const std::vector<CommandOption> options = {
      {"--home", "DIR",
       "the folder of the edition (default: $TARNIX_HOME, else\n"
       "the program's folder if it holds TARNIX.DBF)"},
      {"-h, --help", "", "this text"},
      {"--", "", "the end of the options: what follows is an argument"},
  };
  // The list is a local static, so the reference stays good after the return.
  return options;
}

// Lays out options in two columns: two blanks, the name and its value, then the text from column
// 21. "--json" makes a head of 8 characters and gets 12 blanks; "--from LOCATION" makes 17 and
// gets 3. "--set FIELD=VALUE" makes 19, which leaves less than two blanks, so its text begins on
// the next line after 20 blanks.
std::string option_lines(const std::vector<CommandOption>& options) {
  std::string out;
  for (const CommandOption& option : options) {
    std::string head = "  " + std::string(option.name);
    if (!option.value.empty()) head += " " + std::string(option.value);
    // The text starts in column 21, on the next line when the option is too long for that.
    head += head.size() + 2 > 20 ? "\n" + std::string(20, ' ') : std::string(20 - head.size(), ' ');
    // A copy of the view, so cutting pieces off its front below leaves the table's row as it was.
    std::string_view about = option.about;
    // Each line break in the text is followed by 20 blanks, which keeps the further lines under
    // the first one. The search for the next break starts at the front again because the part
    // already written has been removed.
    for (auto end = about.find('\n'); end != std::string_view::npos; end = about.find('\n')) {
      head += std::string(about.substr(0, end)) + "\n" + std::string(20, ' ');
      about.remove_prefix(end + 1);
    }
    // What is left after the last line break, or the whole text when it has none, still has to be
    // added here.
    out += head + std::string(about) + "\n";
  }
  return out;
}

// Each command with its summary, the summaries lined up in column 15.
std::string command_lines(const std::vector<Command>& table) {
  std::string out;
  for (const Command& command : table) {
    std::string line = "  " + std::string(command.name);
    // Pads to 14 characters: "  search" has 8 and gains 6 blanks. Taking the larger of the two
    // sizes keeps at least one blank after a long name and stops resize from cutting it: a name of
    // 12 letters gives 15, and its summary begins one column further right. The type is written
    // out because size() and 14 differ in type and std::max would not compile.
    line.resize(std::max<std::size_t>(line.size() + 1, 14), ' ');
    out += line + std::string(command.summary) + "\n";
  }
  return out;
}

}  // namespace

// An empty value text is the whole test, so the column shown in the help also decides how the
// option counts. In the edit row "--new" has no value text and is a flag, though its usage reads
// "--new CATNAME": the name after it is an ordinary word, which edit_command takes with
// single_word.
std::set<std::string> Command::valued() const {
  std::set<std::string> names;
  for (const CommandOption& option : options) {
    if (!option.value.empty()) names.emplace(option.name);
  }
  return names;
}

// The complement of valued(): each option of the row lands in one of the two sets, so filling in
// or emptying a value text moves it from one to the other.
std::set<std::string> Command::flags() const {
  std::set<std::string> names;
  for (const CommandOption& option : options) {
    if (option.value.empty()) names.emplace(option.name);
  }
  return names;
}

// Rows are filled by position, in the order of the fields of Command; the last field may be left
// out, and only "new" gives it, with nullptr for the body before it. Calling that empty body would
// throw std::bad_function_call. The order of the rows is the order of the list in the program's
// help. Usage texts of several lines write "tarnix" themselves from the second line on, after
// seven blanks, the width of "Usage: ", because the callers put that prefix before the first line
// only.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"reindex",
       "build the index files anew",
       "reindex",
       "Build the edition's index files anew.",
       {},
       reindex_command},
      {"search",
       "find products by a query or one field",
       "search QUERY [--json]\n"
       "       tarnix search (--name|--vendor|--type|--file) TEXT [--json]\n"
       "       tarnix search (--since|--changed) DATE [--json]\n"
       "       tarnix search --text TEXT [--json]",
       "Find products. A QUERY is the list view's: words in any order, \"a phrase\", -word,\n"
       "name: vendor: type: file: for one field, year:1993, year:1990..1994, disk:12,\n"
       "installed, favourite, and deleted for records marked deleted too; best match\n"
       "first. The options look in one field instead, as the screens' look-ups do.",
       {{"--name", "TEXT",
         "products whose name begins with TEXT, in index order;\n"
         "like every field look-up, records marked deleted too"},
        {"--vendor", "TEXT", "products whose vendor begins with TEXT"},
        {"--type", "TEXT", "products whose type begins with TEXT"},
        {"--file", "TEXT", "products whose library file name begins with TEXT"},
        {"--since", "DATE",
         "products released on or after DATE (YYYY-MM-DD or\n"
         "MM/DD/YY), in date order"},
        {"--changed", "DATE", "products changed on or after DATE, in date order"},
        {"--text", "TEXT", "products whose text fields hold TEXT, in record order"},
        json_option},
       search_command},
      {"show",
       "the record of one product",
       "show CATNAME [--json]",
       "The record of the product with the library file name CATNAME; a line says so when\n"
       "the record is marked deleted.",
       {{"--json", "", "one JSON object: every field, \"DELETED\" and \"installed\""}},
       show_command},
      {"contents",
       "the files inside a product's library ZIP file",
       "contents CATNAME [--from LOCATION] [--json]",
       "The files inside the product's library ZIP file, without installing it.",
       {{"--from", "LOCATION", "the library location (default: the saved one)"},
        {"--json", "", "one object per file: {\"name\":...}"}},
       contents_command},
      {"installed",
       "the installed products",
       "installed [--json]",
       "The installed products: those whose subdirectory is in the program directory.",
       {json_option},
       installed_command},
      {"install",
       "install a product from the library",
       "install CATNAME [--from LOCATION]",
       "Install the product from the library into its subdirectory of the program\n"
       "directory; the location given is saved, as the installer screen saves it.",
       {{"--from", "LOCATION",
         "the library location, a DOS path such as L: or\n"
         "A:\\ (default: the saved one)"}},
       install_command},
      {"run",
       "run an installed product in the DOS emulator",
       "run CATNAME",
       "Run the installed product in the DOS emulator ($TARNIX_EMULATOR, default dosbox).",
       {},
       run_command},
      {"remove",
       "delete an installed product",
       "remove CATNAME",
       "Delete the installed product's subdirectory.",
       {},
       remove_command},
      {"network",
       "allow a product the network, or take it back",
       "network CATNAME on|off",
       "Allow the product the network when it runs (for modem and IPX games), or take it\n"
       "back. Off until allowed; kept in the user's data folder, never with the product.",
       {},
       network_command},
      {"marks",
       "export or import the user's favourites",
       "marks export [-o FILE]\n       tarnix marks import FILE",
       "Write the user's marks of the edition (favourites, by library file name) as JSON to\n"
       "standard output, or merge those of FILE in: for each product the mark changed last\n"
       "wins. Marks of products the edition lacks are kept and exported as gone.",
       {{"-o", "FILE", "export: write to FILE instead (- for standard output)"}},
       marks_command},
      {"report",
       "write TYPELIST.TXT or DISKLIST.TXT",
       "report typelist|disklist [--all] [-o FILE]",
       "Write TYPELIST.TXT (every product with a library file, by type) or DISKLIST.TXT\n"
       "(by disk) into the program directory, as the reports menu does.",
       {{"--all", "", "disklist: also the products on no library disk"},
        {"-o", "FILE",
         "write the report to FILE instead (- for standard\n"
         "output), so a read-only edition can give it too"}},
       report_command},
      {"export",
       "write the product table as COL, DEL, CSV or JSON",
       "export col|del [--all]\n       tarnix export csv|json [-o FILE]",
       "Write DATABASE.COL (fixed columns) or DATABASE.DEL (delimited) into the program\n"
       "directory, or the whole product table as CSV with a header row or as JSON lines\n"
       "(UTF-8, ISO dates, memo text) to standard output.",
       {{"--all", "", "col, del: also the products on no library disk"},
        {"-o", "FILE", "csv, json: write to FILE instead (- for standard output)"}},
       export_command},
      {"edit",
       "change fields of a product, or add one",
       "edit CATNAME --set FIELD=VALUE [--set ...] [--description -]\n"
       "       tarnix edit --new CATNAME [--set FIELD=VALUE ...] [--description -]",
       "Change fields of the product with that library file name, or add a product. A value\n"
       "the field cannot hold is refused with the reason and nothing changes; the fields\n"
       "changed are recorded in EDITION.JSON beside the tables.",
       {{"--set", "FIELD=VALUE",
         "any field of the product table by its name; dates\n"
         "as MM/DD/YY or YYYY-MM-DD, logicals T, F, Y, N or ?"},
        {"--description", "-", "read the description from standard input"},
        {"--new", "", "add a product with the library file name CATNAME"}},
       edit_command},
      {"discard",
       "mark a product deleted",
       "discard CATNAME",
       "Mark the product deleted; the record stays in the table until a pack.",
       {},
       discard_command},
      {"recall",
       "clear a product's deletion mark",
       "recall CATNAME",
       "Clear the product's deletion mark.",
       {},
       recall_command},
      {"pack",
       "remove the products marked deleted for good",
       "pack [--yes]",
       "Remove the products marked deleted for good, and compact the memo file.",
       {{"--yes", "", "do not ask first"}},
       pack_command},
      {"new",
       "make a new edition from folders of ZIP archives",
       "new DIR --from FOLDER [--from FOLDER]... [--title TEXT] [--notice TEXT] [--type TEXT]",
       "Make a new edition in DIR from the ZIP archives under the folders given: the\n"
       "tables, a library folder of the archives and what the installer needs.",
       {{"--from", "FOLDER", "a folder of archives, searched below; again for more"},
        {"--title", "TEXT",
         "the edition's title (at most 40 characters;\ndefault: the first folder's name)"},
        {"--notice", "TEXT", "the line under the title (at most 30 characters)"},
        {"--type", "TEXT",
         "the type of archives that lie in no folder of\ntheir own (default MISC)"}},
       nullptr,
       new_command},
  };
  // The vector is const and never grows, so the addresses of its rows stay valid for
  // find_command's callers.
  return table;
}

// Compares names exactly, case included, and takes the first match: a second row of the same name
// would be listed in the help but not found here.
const Command* find_command(std::string_view name) {
  for (const Command& command : commands()) {
    if (command.name == name) return &command;
  }
  // An unknown or empty name ends here, so callers must test the result before using it.
  return nullptr;
}

// For "run" this gives "Usage: tarnix run CATNAME" and below it "(tarnix run --help: what it does
// and each option)".
std::string usage_text(const Command& command) {
  return "Usage: tarnix " + std::string(command.usage) + "\n(tarnix " + std::string(command.name) +
         " --help: what it does and each option)\n";
}

// Only the list of commands comes from the table. The lines on the global options and the
// environment are written out here, and --home is described in common_options() too, so a change
// to its default has to be made in both. Each command line ends with its own line break, so the
// one before "Environment" leaves a blank line between.
std::string program_usage() {
  return "Usage: tarnix [--home DIR] [/M]\n"
         "       tarnix [--home DIR] browse [/M]   the list view: find products as you type\n"
         "       tarnix [--home DIR] COMMAND [OPTIONS] [--] [ARGUMENTS]\n\n"
         "The product directory of one library edition.\n\n"
         "  --home DIR   the folder that holds the edition's tables (default:\n"
         "               $TARNIX_HOME, else the program's folder if it holds TARNIX.DBF)\n"
         "  /M           monochrome colours (also when NO_COLOR is set)\n"
         "  -h, --help   this text\n"
         "  -V, --version  the program's version\n\n"
         "Commands (tarnix COMMAND --help for each):\n" +
         command_lines(commands()) +
         "\nEnvironment: TARNIX_HOME, NO_COLOR, TARNIX_PRINTER, TARNIX_EMULATOR, and\n"
         "TARNIX_DRIVES for drive letters besides C:, e.g. A=/home/ann/a.img;Z=/srv/lib\n";
}

// The heading "Options:" can stand without a test, because the common options follow even for a
// command such as discard that has none of its own.
std::string help_text(const Command& command) {
  std::string out = "Usage: tarnix " + std::string(command.usage) + "\n\n" +
                    std::string(command.about) + "\n\nOptions:\n";
  out += option_lines(command.options);
  // Laid out by a separate call, yet in line with the options above, since the text column is
  // fixed and not measured from the list.
  out += option_lines(common_options());
  return out;
}

}  // namespace tarnix::cli
