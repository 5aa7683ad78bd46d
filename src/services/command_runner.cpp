#include "services/command_runner.h"

#include <new>

#include "host/command_interpreter.h"
#include "host/dos.h"
#include "platform/screen/screen.h"
#include "platform/text.h"

namespace tarnix::services {
namespace {

constexpr std::size_t list_limit = 254;
constexpr std::size_t command_limit = 126;
constexpr std::size_t tail_limit = 123;

// A command line or location list loses tabs at its ends as well as blanks.
std::string trimmed(std::string_view line) {
  return std::string(text::strip(line, text::blanks_and_tabs));
}

// A setting's flag: a logical, or a number (non-zero is on); none gives the default.
bool flag_of(std::span<const table::Value> args, bool none) {
  if (args.empty()) return none;
  const auto& value = args.front();
  if (value.type() == 'L') return value.as_logical();
  if (value.type() == 'N') return value.as_number() != 0;
  return none;
}

}  // namespace

ParkArguments sort_park_arguments(std::span<const table::Value> args) {
  ParkArguments sorted;
  int texts = 0;
  for (std::size_t position = 0; position < args.size(); ++position) {
    const auto& value = args[position];
    if (value.type() == 'N' && position < 2 && !sorted.memory_kb)
      sorted.memory_kb = value.as_number();
    if (value.type() != 'C') continue;
    ++texts;
    if (texts == 1) sorted.locations = trimmed(value.as_text()).substr(0, list_limit);
    if (texts == 2 && position <= 2)
      sorted.command = trimmed(value.as_text()).substr(0, command_limit);
  }
  return sorted;
}

std::string command_tail(std::string_view command) {
  std::string tail;
  for (char ch : command) {
    if (ch == '\r') break;
    if (ch != '\n') tail += ch;
  }
  return tail.substr(0, tail_limit);
}

CommandRunner::CommandRunner(host::CommandInterpreter& interpreter, host::Dos& dos,
                             screen::Screen& screen)
    : interpreter_(interpreter), dos_(dos), screen_(screen) {}

int CommandRunner::parkexcl(std::span<const table::Value> args) {
  const auto sorted = sort_park_arguments(args);
  return parkexcl(sorted.locations, sorted.memory_kb, sorted.command);
}

int CommandRunner::parkexcl(std::string_view locations, std::optional<double> memory_kb,
                            std::string_view command) {
  // The location list and the memory figure chose where a DOS program's memory image went;
  // nothing is swapped out here, so they are accepted and have no effect.
  (void)locations;
  (void)memory_kb;
  return park(command, nullptr);
}

int CommandRunner::run_product(std::string_view command, const host::ProductRunOptions& options) {
  return park(command, &options);
}

const std::string& CommandRunner::failure() const {
  return interpreter_.failure();
}

int CommandRunner::park(std::string_view command, const host::ProductRunOptions* product) {
  std::optional<ParkedState> parked;
  try {
    parked = before_command();
  } catch (const std::bad_alloc&) {
    return runner_status::screen_not_saved;
  }
  last_tail_ = command_tail(trimmed(command).substr(0, command_limit));
  const int result = product != nullptr ? interpreter_.run_product(last_tail_, *product)
                                        : interpreter_.run(last_tail_);
  after_command(*parked);
  return result;
}

ParkedState CommandRunner::before_command() {
  ParkedState parked;
  if (restore_screen_) parked.screen = screen_.save();
  screen_.set_cursor_visible(true);
  screen_.refresh();  // the screen as it stands while the command runs
  parked.drive = dos_.curdrv();
  parked.directory = dos_.curdir();
  return parked;
}

void CommandRunner::after_command(const ParkedState& parked) {
  if (restore_directory_) {
    dos_.setdrv(parked.drive);
    // Where the command removed that directory, the drive keeps the one the command left.
    (void)dos_.cd("\\" + parked.directory);
  }
  // The terminal is always brought back to the program's own display; the screen contents,
  // cursor and colour only when restoring is on.
  if (parked.screen) screen_.restore(*parked.screen);
  screen_.refresh();
}

int CommandRunner::setrestscr(std::span<const table::Value> args) {
  restore_screen_ = flag_of(args, false);
  return 0;
}

int CommandRunner::setrestdir(std::span<const table::Value> args) {
  restore_directory_ = flag_of(args, false);
  return 0;
}

int CommandRunner::setems(std::span<const table::Value> args) {
  expanded_memory_ = flag_of(args, true);
  return 0;
}

}  // namespace tarnix::services
