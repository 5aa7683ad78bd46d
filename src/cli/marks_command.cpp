// tarnix marks export [-o FILE] / tarnix marks import FILE: the user's marks of the edition
// as JSON, and merged back in (the mark changed last wins).
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "marks/mark_exchange.h"
#include "marks/store_files.h"

namespace tarnix::cli {
namespace {

// Reads the failure without a test, so call it only when ok() is false. A missing store gets words
// of its own; the other failures pass on their cause.
[[noreturn]] void fail(const marks::MarksOutcome& outcome) {
  switch (*outcome.failure) {
    case marks::MarksFailure::no_store:
      throw CommandFailed{"the user's data folder cannot be found (is HOME set?)"};
    case marks::MarksFailure::unreadable:
    case marks::MarksFailure::not_saved:
      break;
  }
  throw CommandFailed{outcome.cause};
}

// Goes to standard error, so the exported JSON on standard output stays parseable.
void say_notice(const marks::MarksOutcome& outcome) {
  if (!outcome.notice.empty()) std::fprintf(stderr, "tarnix: %s\n", outcome.notice.c_str());
}

}  // namespace

// The first word picks the direction, and each direction checks its own number of words before its
// operation starts.
void marks_command(Session& session, const Arguments& args) {
  const auto& words = args.words();
  if (words.empty() || (words[0] != "export" && words[0] != "import"))
    throw UsageError{"give export or import"};
  if (words[0] == "export") {
    if (words.size() != 1) throw UsageError{"export takes no file name but -o FILE"};
    marks::MarksOutcome outcome;
    session.guarded([&] { outcome = marks::export_marks(session.run()); });
    // Said before the failure check, so a notice is shown even when the command then fails.
    say_notice(outcome);
    if (!outcome.ok()) fail(outcome);
    // Without -o the text goes to standard output, as with "-". A file is written only after the
    // export has worked, so a failed one leaves FILE untouched.
    const std::string path = args.value("-o").value_or("-");
    if (path == "-") {
      std::fputs(outcome.json.c_str(), stdout);
    } else if (!marks::write_store_text(path, outcome.json)) {
      throw CommandFailed{"cannot write " + path};
    }
    return;
  }
  // Two words in all, "import" and the file, which makes words[1] below valid.
  if (words.size() != 2) throw UsageError{"give the file of marks to import"};
  if (args.value("-o")) throw UsageError{"-o is for export"};
  marks::MarksOutcome outcome;
  session.guarded([&] { outcome = marks::import_marks(session.run(), words[1]); });
  say_notice(outcome);
  if (!outcome.ok()) fail(outcome);
  std::printf("%zu marks taken, %zu kept as they were (changed later here)\n", outcome.taken,
              outcome.kept);
}

}  // namespace tarnix::cli
