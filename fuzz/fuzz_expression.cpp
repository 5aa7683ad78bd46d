// Expression texts from arbitrary bytes, compiled and evaluated over a small table and a few
// memory variables.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"

namespace {

// NAME C8, DISKNUM N3, RELDATE D8, OK L1; two records.
std::string small_table() {
  // A 32-byte header, four 32-byte field descriptors and the end mark: 161 bytes, which still fits
  // the single length byte set at offset 8.
  std::string t(32 + 4 * 32 + 1, '\0');
  t[0] = '\x03';
  t[4] = 2;
  t[8] = static_cast<char>(t.size());
  // The record length counts the deletion flag before the field widths: 1 + 20 = 21.
  t[10] = 1 + 8 + 3 + 8 + 1;
  const struct {
    const char* name;
    char type;
    char width;
  } fields[] = {{"NAME", 'C', 8}, {"DISKNUM", 'N', 3}, {"RELDATE", 'D', 8}, {"OK", 'L', 1}};
  for (int i = 0; i < 4; ++i) {
    const std::size_t at = 32 + 32 * static_cast<std::size_t>(i);
    t.replace(at, std::string(fields[i].name).size(), fields[i].name);
    t[at + 11] = fields[i].type;
    t[at + 16] = fields[i].width;
  }
  t[t.size() - 1] = '\x0D';
  return t + " Tetris    719930115T" + "*alpha    0        F" + "\x1A";
}

struct Fixture {
  tarnix::table::Engine engine;
  Fixture() {
    std::string dir = "/tmp/tarnix-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so dir holds the real name afterwards.
    if (!mkdtemp(dir.data())) std::abort();
    const std::string path = dir + "/SMALL.DBF";
    // The stream is a temporary, closed at the end of this statement, so the table is fully on
    // disk before use() opens it.
    std::ofstream(path, std::ios::binary) << small_table();
    engine.use(path, "DBUTIL");
    engine.vars().set("TEXT", tarnix::table::Value::text("TET"));
    engine.vars().set("N", tarnix::table::Value::number(2));
    engine.vars().set("D", tarnix::table::Value::date(tarnix::table::from_ymd(1993, 1, 1)));
    engine.vars().set("L", tarnix::table::Value::logical(true));
  }
};

tarnix::table::Engine& engine() {
  // Built on the first call and kept for the whole run; later inputs share the table and
  // variables, so each must position the record itself.
  static Fixture fixture;
  return fixture.engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096));
  auto& e = engine();
  try {
    const auto expression = e.compile(text);
    e.go_top();
    (void)expression.evaluate();
    e.go_bottom();
    // One step beyond the last record, so the same compiled expression is evaluated again with the
    // table moved past its data.
    e.skip(1);
    (void)expression.evaluate();
  } catch (const tarnix::RuntimeError&) {
  }
  return 0;
}
