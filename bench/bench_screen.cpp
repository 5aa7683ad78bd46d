// Drawing a full record-like screen into the cell buffer and flushing it to a terminal (a
// pseudo-terminal here), and flushing a one-field change. Counters give the bytes sent.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/screen/form.h"
#include "platform/screen/memo_line.h"
#include "platform/screen/screen.h"
#include "platform/screen/terminal_backend.h"
#include "platform/table/engine.h"

namespace {

using namespace tarnix;

// A pseudo-terminal of 80 x 25 whose other end is drained and counted.
class PseudoTerminal {
 public:
  // Without a terminal there is nothing to measure, so a failed openpty ends the process. The
  // master end is made non-blocking for drain(), which depends on a read that returns when nothing
  // is waiting.
  PseudoTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    char name[256];
    if (openpty(&master_, &slave_, name, nullptr, &size) != 0) std::abort();
    fcntl(master_, F_SETFL, O_NONBLOCK);
    path_ = name;
  }
  ~PseudoTerminal() {
    close(master_);
    close(slave_);
  }
  const std::string& path() const { return path_; }
  // Bytes written to the master end arrive at the other end as if typed on a keyboard.
  void type(std::string_view bytes) {
    [[maybe_unused]] const auto n = write(master_, bytes.data(), bytes.size());
  }
  // Reads until read() gives no more bytes; with the non-blocking master an empty terminal returns
  // -1, so the loop ends instead of waiting. Calling this after each flush also keeps output from
  // piling up, since a full terminal buffer makes a blocking writer wait.
  std::size_t drain() {
    std::size_t total = 0;
    char buffer[65536];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
      total += static_cast<std::size_t>(n);
    return total;
  }

 private:
  int master_ = -1;
  // Kept open for the object's whole life: on Linux a read from the master fails once no slave end
  // is open.
  int slave_ = -1;
  std::string path_;
};

const std::string kDescriptions[2] = {
    "A trading game among the stars. Buy low, sell high and keep your ship in one piece through "
    "pirate space. Eight galaxies, a hundred ports, and a market that remembers what you did.",
    "Keeps your recipes, scales them for any number of guests and prints shopping lists sorted "
    "by the aisles of your own shop; with 400 recipes to start from."};

// Draws a record screen as the record screen does, in the colours `normal` and `reverse`.
void draw_record(screen::Screen& s, table::Engine& engine, int variant, const char* normal = "w/b",
                 const char* reverse = "n/w") {
  // The order of the calls matters: a say() or show_next() without a row and column depends on
  // what was drawn before it. Variants 0 and 1 differ in the name, the field values and the
  // description, so alternating them gives a flush something to send.
  const std::string v = std::to_string(variant);
  const std::string& description = kDescriptions[variant % 2];
  s.set_colour(normal);
  s.box(0, 0, 24, 79, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
  s.say(0, 27, " Sample Title (c) Nobody ");
  screen::Form form(s, engine);
  s.clear_region(1, 3, 1, 78);
  s.say(1, 3, "Name");
  // Padded to a fixed 30 columns: 12 for the text, then the number and its blanks, 1 + 17 for
  // variant 0. The subtraction is unsigned, so the number must not be longer than 18 digits.
  form.show_next("Star Trader " + v + std::string(18 - v.size(), ' '));
  s.say("On disk#, filename");
  form.show_next("  12");
  form.show_next("STARTRD" + v);
  const char* labels[] = {"Vendor ", "Address", "       ", "       ", "Phone", "Type"};
  for (int i = 0; i < 6; ++i) {
    s.say(2 + i, 3, labels[i]);
    form.show_next("Field value " + v + " of row " + std::to_string(i) + "          ");
  }
  s.say(9, 3, "Display");
  form.show_next("VGA");
  s.say("Joystick");
  form.show_next("Required ");
  s.say("Mouse");
  form.show_next("Supported");
  s.set_colour(reverse);
  // Lines count from 1 and land on rows 10 to 13, directly above the region cleared next, which
  // starts at row 14 and stops short of the key line on row 23.
  for (int n = 1; n <= 4; ++n) s.say(9 + n, 3, screen::memoline(description, 74, n, 4, true));
  s.set_colour(normal);
  s.clear_region(14, 3, 22, 78);
  s.set_colour(reverse);
  s.say(23, 1, " <PgDn>-Next  <PgUp>-Previous  I-Install Program onto Hard Disk  <Esc>-Exit   ");
  s.set_colour(normal);
}

void set_terminal_type() {
  // The last argument, 0, leaves a TERM that is already set as it is.
  setenv("TERM", "xterm-256color", 0);
}

void BM_FullRecordRedrawAndFlush(benchmark::State& state) {
  set_terminal_type();
  // Declared before the backend and the screen, so it is destroyed after them and its path stays
  // valid while they exist.
  PseudoTerminal pty;
  table::Engine engine;
  screen::TerminalBackend backend({pty.path(), false, 25, false, "xterm-256color"});
  screen::Screen s(backend);
  std::size_t bytes = 0;
  int variant = 0;
  for (auto _ : state) {
    draw_record(s, engine, variant++ % 2);
    s.refresh();
    bytes += pty.drain();
  }
  // kAvgIterations divides the total by the number of iterations, which gives the bytes of one
  // flush.
  state.counters["bytes_per_flush"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRecordRedrawAndFlush)->Unit(benchmark::kMicrosecond);

void BM_EveryCellChangedFlush(benchmark::State& state) {
  set_terminal_type();
  PseudoTerminal pty;
  table::Engine engine;
  screen::TerminalBackend backend({pty.path(), false, 25, false, "xterm-256color"});
  screen::Screen s(backend);
  std::size_t bytes = 0;
  int variant = 0;
  for (auto _ : state) {
    // The increment takes effect before draw_record() reads the variant: the first pass has other
    // false and draws variant 1 in w/b, the second has other true and draws variant 0 in w/r.
    // Colours and text therefore change together.
    const bool other = variant++ % 2 != 0;  // every cell changes from one flush to the next
    s.set_colour(other ? "w/r" : "w/b");
    s.clear();
    draw_record(s, engine, variant % 2, other ? "w/r" : "w/b", other ? "n/g" : "n/w");
    s.refresh();
    bytes += pty.drain();
  }
  state.counters["bytes_per_flush"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EveryCellChangedFlush)->Unit(benchmark::kMicrosecond);

void BM_OneFieldChangeFlush(benchmark::State& state) {
  set_terminal_type();
  PseudoTerminal pty;
  table::Engine engine;
  screen::TerminalBackend backend({pty.path(), false, 25, false, "xterm-256color"});
  screen::Screen s(backend);
  draw_record(s, engine, 0);
  s.refresh();
  // The bytes of the first full drawing are read and thrown away, so the count covers the field
  // changes alone.
  pty.drain();
  std::size_t bytes = 0;
  int variant = 0;
  for (auto _ : state) {
    // Column 8 is where the name field starts: "Name" fills columns 3 to 6 and a blank follows.
    // The screen begins with "Star Trader 0" and the loop writes 2, 1, 2 and so on, so even the
    // first pass changes the field.
    s.say_in(1, 8,
             variant++ % 2 ? "Star Trader 1                 " : "Star Trader 2                 ",
             s.enhanced());
    s.refresh();
    bytes += pty.drain();
  }
  state.counters["bytes_per_flush"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneFieldChangeFlush)->Unit(benchmark::kMicrosecond);

// How long a lone Esc takes to arrive as a key: the escape delay, which tells it from the start
// of a key sequence.
void BM_LoneEscLatency(benchmark::State& state) {
  set_terminal_type();
  PseudoTerminal pty;
  screen::TerminalBackend backend({pty.path(), false, 25, false, "xterm-256color"});
  for (auto _ : state) {
    // The byte is already waiting when read_key() is called, so the time measured is the backend's
    // own delay.
    pty.type("\x1b");
    const auto key = backend.read_key(std::nullopt);
    if (!key || key->code != screen::key::Esc) state.SkipWithError("no Esc");
  }
}
// Real time is used because the delay is spent waiting, which hardly shows in CPU time. The count
// is fixed at 20 instead of being left to the library.
BENCHMARK(BM_LoneEscLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
