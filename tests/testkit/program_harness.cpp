/*
 * Builds a complete program run in temporary directories and drives it from a test. The
 * constructor writes the tables, then creates the run's objects over a headless screen and a
 * private environment. Tests queue keys, and start() and call() run program code until it returns,
 * ends the program or runs out of keys, turning the exceptions for the last two into an Ended
 * value. Screen contents can be read afterwards, or from the frames kept during the run.
 */
#include "testkit/program_harness.h"

#include <cstdlib>
#include <stdexcept>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "sample/product_schema.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/game_opening.h"
#include "startup/program_parts.h"
#include "startup/program_start.h"

namespace tarnix::testkit {
namespace {

// The result holds views into the product and into the two strings passed in, so all three must
// outlive it. The numbers are formatted into the caller's strings because a view of a local one
// would dangle on return.
std::vector<std::pair<std::string_view, std::string_view>> product_values(const Product& p,
                                                                          std::string& filesize,
                                                                          std::string& disknum) {
  filesize = tools::TableWriter::number(p.filesize);
  disknum = tools::TableWriter::number(p.disknum);
  return {{"NAME", p.name},         {"VENDOR", p.vendor},         {"GOODADDRES", p.goodaddres},
          {"ADDRESS1", p.address1}, {"ADDRESS2", p.address2},     {"ADDRESS3", p.address3},
          {"COUNTRY", p.country},   {"PHONES", p.phones},         {"TYPE", p.type},
          {"PRICE", p.price},       {"RELDATE", p.reldate},       {"ADDDATE", p.adddate},
          {"FILESIZE", filesize},   {"DISKNUM", disknum},         {"CATNAME", p.catname},
          {"DISPLAY", p.display},   {"JOYSTICK", p.joystick},     {"MOUSE", p.mouse},
          {"PLAYERS", p.players},   {"DESCRIPTIO", p.descriptio}, {"ADVERT", p.advert},
          {"DOCFILE", p.docfile},   {"RUNCOMMAND", p.runcommand}};
}

void write_products(const std::filesystem::path& dir, const std::vector<Product>& products) {
  tools::TableWriter writer;
  tools::add_product_fields(writer);
  for (const Product& product : products) {
    std::string filesize, disknum;
    const auto named = product_values(product, filesize, disknum);
    // One cell for each field of the schema, blank until filled. Values are placed by field name,
    // so the order in product_values() need not follow the table's, and a name the schema lacks is
    // dropped.
    std::vector<std::string> row(writer.fields().size());
    for (const auto& [name, value] : named) {
      const int at = writer.field_index(name);
      if (at >= 0) row[static_cast<std::size_t>(at)] = std::string(value);
    }
    writer.add_record(row, product.deleted);
  }
  writer.write((dir / "TARNIX").string());
}

void write_types(const std::filesystem::path& dir, const std::vector<ProductType>& types) {
  tools::TableWriter writer;
  tools::add_type_fields(writer);
  for (const ProductType& type : types) writer.add_record({type.type, type.definition});
  writer.write((dir / "DBTYPES").string());
}

}  // namespace

void write_edition(const std::filesystem::path& dir, const EditionSpec& spec) {
  if (spec.write_product) write_products(dir, spec.products);
  if (spec.write_types) write_types(dir, spec.types);
}

// The headless backend, keeping each flushed screen when asked to.
class FrameKeepingBackend : public screen::HeadlessBackend {
 public:
  // Each kept frame is a copy, so later drawing does not alter it. Flushes made before keeping is
  // set are not recorded.
  void flush(const screen::CellBuffer& buffer, screen::CursorState cursor) override {
    HeadlessBackend::flush(buffer, cursor);
    if (keeping) frames.push_back(buffer);
  }
  bool keeping = false;
  std::vector<screen::CellBuffer> frames;
};

host::ProcessEnvironment harness_environment(const EditionSpec& spec,
                                             const std::filesystem::path& user) {
  const auto process = host::ProcessEnvironment::of_this_process();
  host::ProcessEnvironment::Variables variables;
  // Passed on only when the test process has them; an unset variable stays unset instead of
  // becoming empty.
  for (const char* name : {"PATH", "TMPDIR"}) {
    if (const auto value = process.get(name)) variables.emplace(name, *value);
  }
  variables.emplace("HOME", (user / "home").string());
  variables.emplace("XDG_CACHE_HOME", (user / "cache").string());
  variables.emplace("XDG_DATA_HOME", (user / "data").string());
  // Applied last and with insert_or_assign, so a test can replace even HOME or PATH; emplace would
  // leave the harness's value in place.
  for (const auto& [name, value] : spec.environment) variables.insert_or_assign(name, value);
  return host::ProcessEnvironment(std::move(variables), process.start_directory());
}

// The run's objects over a headless screen and an environment of its own; nothing changes
// the process, so several harnesses can live side by side.
struct ProgramHarness::Parts {
  Parts(host::ProcessEnvironment environment_, const std::filesystem::path& home,
        std::string_view drives)
      : environment(std::move(environment_)),
        objects(environment, home, backend, host::DriveMap::parse(drives)),
        dos(objects.dos),
        screen(objects.screen),
        run(objects.run) {}
  // Members are built in the order declared here, whatever the initialiser list says. The
  // environment and the backend must come before objects, which is constructed from them, and the
  // three references after it, since they are bound to its members.
  host::ProcessEnvironment environment;
  FrameKeepingBackend backend;
  startup::ProgramParts objects;
  host::Dos& dos;
  screen::Screen& screen;
  startup::ProgramRun& run;
};

// home_ is computed from root_, which the class declares earlier and so has already created. The
// tables are written before the run's objects are built over that directory.
ProgramHarness::ProgramHarness(const EditionSpec& spec)
    : home_(spec.folder.empty() ? std::filesystem::path(root_.path())
                                : std::filesystem::path(root_ / spec.folder)) {
  std::filesystem::create_directories(home_);
  write_edition(home_, spec);
  // With the temporary folder as C: and drives "A=/x" this gives "C=<folder>;A=/x"; with no other
  // drives the semicolon is left out.
  const std::string drives =
      spec.temporary_drive_c ? "C=" + root_.path() + (spec.drives.empty() ? "" : ";") + spec.drives
                             : spec.drives;
  parts_ = std::make_unique<Parts>(harness_environment(spec, user_.path()), home_, drives);
}

ProgramHarness::~ProgramHarness() = default;

std::string ProgramHarness::dos_home() const {
  return parts_->dos.to_dos(home_.string());
}
startup::ProgramRun& ProgramHarness::run() {
  return parts_->run;
}
screen::HeadlessBackend& ProgramHarness::backend() {
  return parts_->backend;
}
screen::Screen& ProgramHarness::screen() {
  return parts_->screen;
}

// Both steps go through call(), so an error or a program end during start-up is reported in the
// result like that of any other routine.
Ended ProgramHarness::start(std::optional<std::string> color) {
  return call([&] {
    startup::games_prologue(run(), std::move(color));
    startup::game_opening(run());
  });
}

void ProgramHarness::keys(std::string_view script) {
  parts_->backend.type(script);
}
void ProgramHarness::key(int code) {
  parts_->backend.press(code);
}

Ended ProgramHarness::call(const std::function<void()>& routine) {
  Ended ended;
  try {
    // The inner try is needed because report_uncaught() may itself throw ProgramEnd. Handlers of
    // the same try do not catch what one of them throws, so the report has to run inside the outer
    // try. Exceptions of other types pass through to the test, skipping the reset below.
    try {
      routine();
    } catch (const RuntimeError& error) {
      services::report_uncaught(parts_->run, error);  // as main() does
    }
  } catch (const services::ProgramEnd& end) {
    ended.program_ended = true;
    ended.exit_code = end.exit_code;
    ended.message = end.message;
  } catch (const screen::ScriptExhausted&) {
    ended.keys_ran_out = true;
  }
  // An exception may have left the routine halfway, so the procedure list and the error flag are
  // reset here; otherwise the next call() would begin with what this one left behind.
  parts_->run.procedures.clear();
  parts_->run.handling_error = false;
  return ended;
}

std::string ProgramHarness::row(int r) const {
  return parts_->screen.row_text(r);
}
std::string ProgramHarness::text_at(int r, int c, int length) const {
  return parts_->screen.text_at(r, c, length);
}
int ProgramHarness::attribute(int r, int c) const {
  return parts_->screen.attribute_at(r, c);
}

void ProgramHarness::keep_frames() {
  parts_->backend.keeping = true;
}

const std::vector<screen::CellBuffer>& ProgramHarness::frames() const {
  return parts_->backend.frames;
}

// Searches in the order the frames were flushed. Text that would run past the last column counts
// as not shown, while an empty text matches the first frame. The pointer refers into the kept
// frames, so a further flush may invalidate it.
const screen::CellBuffer* ProgramHarness::first_frame_showing(int row, int col,
                                                              std::string_view text) const {
  for (const screen::CellBuffer& frame : parts_->backend.frames) {
    bool shown = col + static_cast<int>(text.size()) <= screen::kCols;
    // The cast to an unsigned byte matters for characters above 0x7F: where char is signed they
    // would be negative and never equal the cell.
    for (int i = 0; shown && i < static_cast<int>(text.size()); ++i)
      shown =
          frame.at(row, col + i).ch == static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    if (shown) return &frame;
  }
  return nullptr;
}

std::string ProgramHarness::screen_text() const {
  std::string text;
  // Rows 0 to 24, with no line end after the last.
  for (int r = 0; r < 25; ++r) text += row(r) + (r < 24 ? "\n" : "");
  return text;
}

}  // namespace tarnix::testkit
