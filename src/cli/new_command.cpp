// tarnix new: an edition made from folders of ZIP archives, with progress on standard error
// when it is a terminal and a summary on standard output. Ctrl+C stops it cleanly: the
// edition is built beside DIR, so nothing is left.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "cli/commands.h"
#include "cli/output.h"
#include "collection/new_edition.h"
#include "host/command_line.h"
#include "platform/screen/cp437.h"
#include "platform/text.h"

namespace tarnix::cli {

namespace {

namespace fs = std::filesystem;

// Both limits count bytes of code page 437, where a character takes one byte, so an accented
// letter counts once although UTF-8 needs two bytes for it.
constexpr std::size_t kTitleWidth = 40;
constexpr std::size_t kNoticeWidth = 30;

// The handler touches nothing but this flag: a volatile sig_atomic_t is what a signal handler may
// write while the program it interrupts reads it.
volatile sig_atomic_t interrupted = 0;

void on_interrupt(int) {
  interrupted = 1;
}

// SIGINT, SIGTERM and SIGHUP set a flag while the edition is made; the old handlers come back
// after.
class InterruptFlag {
 public:
  // The flag is cleared before the handlers go in, so a signal that arrives straight after the
  // first sigaction is kept. The zeroed action leaves SA_RESTART off, so a blocking system call
  // can end with EINTR instead of resuming.
  InterruptFlag() {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &old_[i]);
  }
  ~InterruptFlag() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &old_[i], nullptr);
  }
  InterruptFlag(const InterruptFlag&) = delete;
  InterruptFlag& operator=(const InterruptFlag&) = delete;

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[3]{};
};

// Eight digits, year first, in local time; with the end mark they take 9 of the 16 bytes.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

// An absent option gives an empty text, which passes both checks. The width is measured after the
// conversion, on the bytes that go into the request.
std::string checked_text(const Arguments& args, const std::string& option, std::size_t width) {
  const std::string text = screen::utf8_to_cp437(args.value(option).value_or(""));
  // Read as unsigned, or bytes from 0x80 up would be negative where char is signed and be refused
  // as control characters.
  for (unsigned char c : text)
    if (c < 0x20) throw UsageError{option + " holds a control character"};
  if (text.size() > width)
    throw UsageError{option + " holds at most " + std::to_string(width) + " characters"};
  return text;
}

std::string checked_type(const Arguments& args) {
  const std::string type = text::upper(args.value("--type").value_or("MISC"));
  if (type.empty() || type.size() > 10 || !host::is_plain_dos_name(type.substr(0, 8)))
    throw UsageError{"--type is a plain name of 1 to 10 characters"};
  return type;
}

// Minutes are not split into hours: 75 gives 1:15 and 3725 gives 62:05.
std::string clock(long seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

// "1234 of 10000 archives read, 3 passed over, 850/s, 0:10 left", redrawn at most ten times a
// second.
class ProgressLine {
 public:
  ProgressLine() : shown_(isatty(STDERR_FILENO) != 0) {}
  void show(const collection::NewEditionProgress& progress) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    const std::size_t done = progress.read + progress.skipped;
    // The time limit is lifted once every archive is accounted for, so the closing counts are
    // drawn even if they come within 100 ms of the line before.
    if (now - last_ < std::chrono::milliseconds(100) && done < progress.archives) return;
    last_ = now;
    // The rate counts only archives read, but those passed over also shorten what is left. With
    // 1000 read and 500 passed over of 10000 in 10 seconds, the rate is 100/s and 8500 remain, so
    // 85 seconds show as 1:25. Taking the minimum keeps the unsigned subtraction from wrapping if
    // done exceeds the total.
    const double seconds = std::chrono::duration<double>(progress.elapsed).count();
    const double rate = seconds > 0 ? static_cast<double>(progress.read) / seconds : 0;
    const long left =
        rate > 0
            ? static_cast<long>(
                  static_cast<double>(progress.archives - std::min(progress.archives, done)) / rate)
            : 0;
    // The carriage return draws over the line before, and the two blanks at the end wipe what is
    // left of one up to two characters longer.
    std::fprintf(stderr, "\r%zu of %zu archives read, %zu passed over, %.0f/s, %s left  ",
                 progress.read, progress.archives, progress.skipped, rate, clock(left).c_str());
    drawn_ = true;
  }
  ~ProgressLine() {
    if (drawn_) std::fputs("\n", stderr);
  }

 private:
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

void new_command(const Arguments& args, const host::ProcessEnvironment& env,
                 const std::function<void(std::string_view)>& operation_started) {
  // Joining to the start directory leaves an absolute path as it is. lexically_normal works on the
  // text alone: it folds "." and ".." without looking at the disk or resolving links.
  const fs::path start = env.start_directory();
  collection::NewEditionRequest request;
  request.dir = (start / args.single_word("folder for the new edition")).lexically_normal();
  for (const std::string& folder : args.values("--from")) {
    if (folder.empty()) throw UsageError{"--from needs a folder"};
    request.sources.push_back((start / folder).lexically_normal());
  }
  if (request.sources.empty()) throw UsageError{"give at least one --from FOLDER"};
  request.title = checked_text(args, "--title", kTitleWidth);
  if (request.title.empty()) {
    // A title taken from the folder is cut to the width, where one typed by the user is refused if
    // too long. The minimum keeps resize from padding a short name with NUL bytes.
    request.title = screen::utf8_to_cp437(request.dir.filename().string());
    request.title.resize(std::min(request.title.size(), kTitleWidth));
  }
  request.notice = checked_text(args, "--notice", kNoticeWidth);
  request.default_type = checked_type(args);
  request.today = today();
  request.operation_started = operation_started;
  // Made after the arguments are checked, so a usage error leaves the signal handlers alone, and
  // kept until the function returns or throws.
  const InterruptFlag flag;
  request.stopped = [] { return interrupted != 0; };
  collection::NewEditionOutcome outcome;
  {
    // The block ends the progress line before an error or the summary is reported.
    // request.progress refers to this object, so it must not be called once the block is left.
    ProgressLine line;
    request.progress = [&line](const collection::NewEditionProgress& p) { line.show(p); };
    outcome = collection::new_edition(env, request);
  }
  // The flag does not tell which signal came, so all three give 128 + 2 = 130, the status shells
  // use for Ctrl+C.
  if (outcome.failure == collection::NewEditionFailure::interrupted)
    throw CommandFailed{outcome.cause, true, 128 + SIGINT};
  if (!outcome.ok()) throw CommandFailed{outcome.cause, true};
  const std::string summary =
      std::to_string(outcome.products) + " products in " + std::to_string(outcome.types) +
      " types on " + std::to_string(outcome.disks) + " disks; " + std::to_string(outcome.skipped) +
      " passed over; the report is " + (request.dir / collection::kReportFile).string() + "\n";
  if (!write_standard_output(summary))
    throw CommandFailed{"cannot write the standard output", true};
}

}  // namespace tarnix::cli
