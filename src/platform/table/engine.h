#pragma once
// The table engine: numbered work areas, each with a read-only table, its indexes (one
// controlling), a filter and a record pointer; expressions; memory variables.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/expression.h"
#include "platform/table/memory_variables.h"
#include "platform/table/value.h"

namespace tarnix::table {

struct ResolvedFile {
  std::string host_path;   // the path to open
  std::string shown_path;  // the path error messages show
};
// Turns a file name from the program ("TARNIX", "name.ntx") into a host path; `ext`
// (".DBF", ".NTX", ".MEM", ".DBT", ".TXT") is the extension for a name that has none.
using FileResolver = std::function<ResolvedFile(std::string_view name, std::string_view ext)>;
// The name as given, plus `ext` when the name has no extension.
ResolvedFile resolve_as_given(std::string_view name, std::string_view ext);

enum class CopyFormat { Sdf, Delimited };

struct FieldInfo {
  std::string name;  // upper case, as stored
  char type = 'C';   // C, N, D, L or M
  int width = 0;
  int decimals = 0;
};

// Called now and then while an index is built: records done so far, records in all.
using IndexProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;

// One index file of a set built together.
struct IndexJob {
  std::string key_text;
  std::string file;
  IndexProgress progress;
};

// Called when the entries of the controlling index are found damaged while reading them:
// rebuilds `file` (the name given to set_index), whose header held `key_text`. The engine
// then opens the file again and repeats the move that found the damage.
using IndexHealer = std::function<void(std::string_view file, std::string_view key_text)>;

class Engine {
 public:
  static constexpr int area_count = 250;

  explicit Engine(FileResolver resolver = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  MemoryVariables& vars();
  const MemoryVariables& vars() const;
  ResolvedFile resolve(std::string_view name, std::string_view ext) const;

  // Areas are numbered 1..area_count; 0 selects the lowest free area.
  void select(int area);
  void select(std::string_view alias);  // unknown alias: "undefined identifier"
  int selected() const;

  // Opens a table in the current area (closing what it held); alias "" = the file's base name.
  // An empty file name just closes the area.
  void use(std::string_view file, std::string_view alias = {});
  bool is_open() const;
  std::string alias() const;
  void close_area();
  // Closes all tables and indexes and selects area 1 (the alternate file is the screen's).
  void close_all();

  // Builds an index file over the current table (closing the area's indexes); open it
  // afterwards with set_index.
  void index_on(std::string_view key_text, std::string_view file, IndexProgress progress = {});
  // Builds several index files over the current table, each under a temporary name, and
  // makes them visible only when all are built: the others in order, then jobs[visible_last]
  // (so a build cut short leaves that file missing or stale). `starting(i)` runs before job i.
  void index_together(std::span<const IndexJob> jobs, std::size_t visible_last,
                      const std::function<void(std::size_t job)>& starting = {});
  // Closes the area's indexes, then opens `file` as the only, controlling index ("" opens none).
  // Only the header is read now; entries are checked page by page as moves first read them.
  void set_index(std::string_view file);
  // Without a healer, damaged entries raise "index file corrupted".
  void set_index_healer(IndexHealer healer);
  // The controlling index's key text as written, "" without one.
  std::string index_key() const;
  // True when the index file exists, is sound (header and every entry) and was built from the
  // current table as it is now (size, modification time, record count).
  bool index_matches_table(std::string_view file) const;
  // The cheap check for several index files: header, its checksum, file size and fingerprint
  // only, a fixed number of bytes of each file however large; one answer per file.
  std::vector<bool> index_headers_match_table(std::span<const std::string_view> files) const;
  // Bytes of index files read so far by header checks and by the open indexes.
  std::uint64_t index_bytes_read() const;
  // The key text stored in an index file whose header can be read (stale or not); nullopt
  // for a missing file or one that is no index of ours.
  std::optional<std::string> index_file_key(std::string_view file) const;

  void go_top();
  void go_bottom();
  void skip(long count = 1);
  void go_to(std::uint32_t recno);  // any record, visible or not; past the end gives EOF
  // Seeks in the controlling index; returns found().
  bool seek(const Value& key);
  bool found() const;
  void set_softseek(bool on);
  bool softseek() const;
  void set_exact(bool on);
  bool exact() const;
  // "" clears; the text is compiled now and evaluated per record from the next move on.
  void set_filter(std::string_view text);
  std::string filter() const;

  bool eof() const;
  bool bof() const;
  std::uint32_t recno() const;  // reccount()+1 at EOF
  std::uint32_t reccount() const;
  bool deleted() const;

  // A field of the current record (blank at EOF); memo fields come as text.
  Value field(std::string_view name) const;
  std::vector<FieldInfo> fields() const;

  Value evaluate(std::string_view text);
  // Names are bound now: a field of the current area if it has one, else a memory variable.
  Expression compile(std::string_view text);

  // One line per visible record from the top, in index order; the file gets ".TXT". Returns
  // the number of lines written.
  std::uint32_t copy_to_text(std::string_view file, CopyFormat format, char delimiter = '"');

  // Memory files through the resolver (".MEM" added to a name without extension).
  void save_vars(std::string_view file, std::string_view mask);
  void restore_vars(std::string_view file, std::string_view mask = "*");

  struct State;

 private:
  void skip_once(long count);
  bool seek_once(const Value& key);

  std::unique_ptr<State> state_;
};

}  // namespace tarnix::table
