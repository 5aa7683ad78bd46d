/*
 * Turns a failed operation into a message on the top screen row, followed by either a request to
 * try again or the end of the program. The header's attempt() catches a RuntimeError and passes it
 * to handle_error, which picks a handler by kind. Each handler keeps run.handling_error set while
 * it works, so a further error caught by attempt() meanwhile goes to multiple_errors.
 * ProcedureScope objects maintain the stack of routine names in run.procedures and note the
 * innermost one an exception left, which report_uncaught reads afterwards.
 */
#include "services/error_handlers.h"

#include <cerrno>
#include <exception>
#include <new>

#include "host/dos_error_numbers.h"
#include "platform/screen/screen.h"

namespace tarnix::services {
namespace {

// The question has 12 characters and so fills columns 65 to 76 of row 0; a message longer than 65
// characters is overwritten from there on.
constexpr int retry_column = 65;

std::string site_text(const ErrorSite& site) {
  return "Proc " + site.procedure + " line " + std::to_string(site.line);
}

// Marks the run as inside a handler for the handler's duration.
class HandlerGuard {
 public:
  explicit HandlerGuard(startup::ProgramRun& run) : run_(run) { run_.handling_error = true; }
  // Runs during unwinding too, so the flag is cleared when a handler leaves by throwing
  // ProgramEnd. It is set to false outright, not restored, so guards must not be nested.
  ~HandlerGuard() { run_.handling_error = false; }
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;

 private:
  startup::ProgramRun& run_;
};

void write_row0(startup::ProgramRun& run, const std::string& message) {
  run.screen.clear_row_from(0, 0);
  run.screen.say(0, 0, message);
  run.screen.refresh();
}

// Waits for Y or N (any case), swallowing other keys; true for Y.
bool ask_retry(startup::ProgramRun& run) {
  run.screen.say(0, retry_column, "Retry? (Y/N)");
  run.screen.refresh();
  for (;;) {
    const int key = run.screen.keys().inkey(0);
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

[[noreturn]] void report_and_end(startup::ProgramRun& run, const std::string& message) {
  write_row0(run, message);
  throw ProgramEnd{1, message};
}

bool report_and_ask(startup::ProgramRun& run, const std::string& message) {
  write_row0(run, message);
  // The unattended test comes first: ask_retry loops until it gets Y or N and would never return
  // with nobody at the keyboard.
  if (run.unattended || !ask_retry(run)) throw ProgramEnd{1, message};
  run.screen.clear_row_from(0, 0);
  return true;
}

// An open that failed for want of memory (a file too large to map) is no open error to retry:
// running out of memory ends the program with "out of memory".
void end_if_out_of_memory(const RuntimeError& error) {
  if (error.kind == ErrorKind::Open && error.os_error == ENOMEM) throw std::bad_alloc();
}

}  // namespace

// The line kept is that of the scope's own declaration, not of the statement that later fails. The
// count of exceptions in flight is taken now for the destructor to compare with.
ProcedureScope::ProcedureScope(startup::ProgramRun& run, std::string_view name, SourceLine where)
    : run_(run), line_(where.line()), uncaught_(std::uncaught_exceptions()) {
  run_.procedures.emplace_back(name);
}

ProcedureScope::~ProcedureScope() {
  // A higher count than at construction means this scope is being left by an exception. A scope
  // created during another unwinding starts with 1 and still sees 1 on a normal exit, so it
  // records nothing. Inner scopes are destroyed first, so the empty test keeps the innermost
  // routine and stops its callers from overwriting it.
  if (std::uncaught_exceptions() > uncaught_ && run_.failed_procedure.empty()) {
    // Scopes nest, so the last entry is this scope's own name; it has to be read before the pop
    // below.
    run_.failed_procedure = run_.procedures.back();
    run_.failed_line = line_;
  }
  run_.procedures.pop_back();
}

std::string error_message(const ErrorSite& site, const RuntimeError& error) {
  const std::string head = site_text(site);
  switch (error.kind) {
    case ErrorKind::Undefined:
      return head + ", " + error.description + " " + error.operand;
    case ErrorKind::Open:  // the host's reason in DOS's numbers
      return head + ", " + error.description + " " + error.operand + " (" +
             std::to_string(host::dos_error_number(error.os_error)) + ")";
    case ErrorKind::Print:
      return head + ", printer not ready";
    default:
      return head + ", " + error.description;
  }
}

void expr_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error) {
  HandlerGuard guard(run);
  report_and_end(run, error_message(site, error));
}

void undef_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error) {
  HandlerGuard guard(run);
  report_and_end(run, error_message(site, error));
}

void misc_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error) {
  HandlerGuard guard(run);
  report_and_end(run, error_message(site, error));
}

void db_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error) {
  HandlerGuard guard(run);
  report_and_end(run, error_message(site, error));
}

bool open_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error) {
  HandlerGuard guard(run);
  // Stored before the question is asked, because report_and_ask leaves by exception when the
  // answer is N.
  run.failed_file = error.operand;
  run.failed_file_error = error.os_error;
  return report_and_ask(run, error_message(site, error));
}

bool print_error(startup::ProgramRun& run, const ErrorSite& site) {
  HandlerGuard guard(run);
  return report_and_ask(run, site_text(site) + ", printer not ready");
}

bool handle_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error) {
  end_if_out_of_memory(error);
  switch (error.kind) {
    case ErrorKind::Expression:
      // The handlers called without a return are declared [[noreturn]], so control cannot fall
      // into the next case.
      expr_error(run, site, error);
    case ErrorKind::Undefined:
      undef_error(run, site, error);
    case ErrorKind::Open:
      return open_error(run, site, error);
    case ErrorKind::Database:
      db_error(run, site, error);
    case ErrorKind::Print:
      return print_error(run, site);
    case ErrorKind::Misc:
      break;
  }
  misc_error(run, site, error);
}

void report_uncaught(startup::ProgramRun& run, const RuntimeError& error) {
  // Needed here as well as in handle_error, since open errors are reported below without passing
  // through it.
  end_if_out_of_memory(error);
  ErrorSite site{run.failed_procedure.empty() ? run.procedure() : run.failed_procedure,
                 run.failed_line};
  run.failed_procedure.clear();
  if (error.kind == ErrorKind::Open) {
    run.failed_file = error.operand;
    run.failed_file_error = error.os_error;
  }
  if (error.kind == ErrorKind::Open || error.kind == ErrorKind::Print) {
    // Without the call site there is nothing to try again: report and end.
    HandlerGuard guard(run);
    report_and_end(run, error_message(site, error));
  }
  handle_error(run, site, error);
  // handle_error returns only for open and printer errors, which were dealt with above; this throw
  // keeps the [[noreturn]] promise on every path.
  throw ProgramEnd{1, error_message(site, error)};
}

void multiple_errors(startup::ProgramRun& run) {
  const std::string message = "multiple errors";
  run.screen.clear_row_from(0, 0);
  run.screen.say(0, 0, message);
  throw ProgramEnd{1, message};
}

}  // namespace tarnix::services
