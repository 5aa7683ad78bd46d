// The commands over the whole table: reindex, the reports menu's files, and the exports.
#include <cctype>
#include <filesystem>
#include <string>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/table_export.h"
#include "platform/table/engine.h"
#include "reports/reports_menu.h"

namespace tarnix::cli {
namespace {

struct MenuFile {
  std::string_view kind;
  std::string_view choice;  // the reports menu's selection
  bool library_question;
};

constexpr MenuFile report_files[] = {{"typelist", "1", false}, {"disklist", "2", true}};
constexpr MenuFile conversion_files[] = {{"col", "3", true}, {"del", "4", true}};

const MenuFile* find_file(std::span<const MenuFile> files, std::string_view kind) {
  for (const MenuFile& file : files) {
    if (file.kind == kind) return &file;
  }
  return nullptr;
}

// Runs the reports menu with the keys a user types for one of its files, then leaves it.
void write_menu_file(Session& session, const MenuFile& file, bool all) {
  if (all && !file.library_question) {
    throw UsageError{std::string(file.kind) + " always lists every product with a library file"};
  }
  std::string keys(file.choice);
  if (file.library_question) keys += all ? "A" : "L";
  session.type_keys(keys + "{Esc}");
  session.guarded([&] { reports::creport(session.run()); });
}

// The edition's own files: its tables, memo files, indexes and settings.
bool edition_file(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".DBF" || ext == ".DBT" || ext == ".NTX" || ext == ".MEM";
}

// An export never replaces a file of the edition (the table it reads among them), nor takes
// the name of one in another letter case, which is the same file where case does not count.
void refuse_edition_file(const Session& session, const std::string& path) {
  if (path.empty() || path == "-") return;
  std::error_code error;
  const std::filesystem::path target(path);
  const auto folder = target.parent_path().empty() ? "." : target.parent_path();
  if (edition_file(target) && std::filesystem::equivalent(folder, session.home(), error)) {
    throw CommandFailed{"will not overwrite the edition's file " + path};
  }
  if (!std::filesystem::exists(target, error)) return;
  for (const auto& entry : std::filesystem::directory_iterator(session.home(), error)) {
    if (edition_file(entry.path()) && std::filesystem::equivalent(entry.path(), target, error)) {
      throw CommandFailed{"will not overwrite the edition's file " + entry.path().string()};
    }
  }
}

void export_records(Session& session, ExportFormat format, const std::string& path) {
  refuse_edition_file(session, path);
  startup::ProgramRun& run = session.run();
  Output out(path);
  session.guarded([&] {
    run.engine.select(1);
    export_table(run.engine, run.text("DATABASE"), format, out);
  });
  out.finish();
}

}  // namespace

void reindex_command(Session& session, const Arguments& args) {
  if (!args.words().empty()) throw UsageError{"unexpected " + args.words().front()};
  session.guarded([&] {
    session.run().engine.select(1);
    rebuild_indexes(session.run(), false);
  });
}

void report_command(Session& session, const Arguments& args) {
  const MenuFile* file = find_file(report_files, args.single_word("report: typelist or disklist"));
  if (!file) throw UsageError{"the reports are typelist and disklist"};
  write_menu_file(session, *file, args.flag("--all"));
}

void export_command(Session& session, const Arguments& args) {
  const std::string kind = args.single_word("format: col, del, csv or json");
  if (const MenuFile* file = find_file(conversion_files, kind)) {
    if (args.value("-o"))
      throw UsageError{"col and del are written to DATABASE.COL and DATABASE.DEL"};
    write_menu_file(session, *file, args.flag("--all"));
    return;
  }
  if (kind != "csv" && kind != "json") throw UsageError{"the formats are col, del, csv and json"};
  if (args.flag("--all")) throw UsageError{"csv and json always hold every product"};
  export_records(session, kind == "json" ? ExportFormat::Json : ExportFormat::Csv,
                 args.value("-o").value_or(""));
}

}  // namespace tarnix::cli
