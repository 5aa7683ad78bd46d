#pragma once
// The run-time error handlers. A platform operation that fails throws tarnix::RuntimeError;
// attempt() runs such an operation, reports a failure on row 0 as
//   "Proc GAMEEDIT line 120, open error C:\ED\DBTYPES.DBF (2)"   "Retry? (Y/N)" at column 65
// retries open and printer errors when the user answers Y, and ends the program (throws
// ProgramEnd) on N and for every other kind of error. In an unattended run (nobody to answer)
// open and printer errors end at once too. The line is the source line of the
// attempt() call, the routine the innermost ProcedureScope.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/runtime_error.h"
#include "program/program_run.h"

namespace tarnix::services {

// Thrown to end the program; main() catches it, restores the terminal and exits with the code.
struct ProgramEnd {
  ProgramEnd(int exit_code_ = 0, std::string message_ = {})
      : exit_code(exit_code_), message(std::move(message_)) {}
  int exit_code = 0;
  std::string message;  // a fatal error's row-0 message, for main() to repeat on stderr
};

// The source line of a call, taken as a default argument. The compilers' builtin serves where
// the standard library's source_location is missing (clang 14 with libstdc++ 12).
struct SourceLine {
  static constexpr SourceLine current(int line = __builtin_LINE()) { return SourceLine{line}; }
  int line() const { return line_; }
  int line_ = 0;
};

// Names the routine that row-0 messages report while it runs: ProcedureScope scope(run, "GAME").
class ProcedureScope {
 public:
  ProcedureScope(startup::ProgramRun& run, std::string_view name,
                 SourceLine where = SourceLine::current());
  ~ProcedureScope();
  ProcedureScope(const ProcedureScope&) = delete;
  ProcedureScope& operator=(const ProcedureScope&) = delete;

 private:
  startup::ProgramRun& run_;
  int line_;
  int uncaught_;
};

// Where an error happened, as its message shows it.
struct ErrorSite {
  std::string procedure;
  int line = 0;
};

// The six handlers. Each first writes "Proc <routine> line <n>, ..." on a cleared row 0 in the
// current colour. The ending ones throw ProgramEnd; open_error and print_error return true when
// the user answers Y (try again) and throw ProgramEnd on N.
[[noreturn]] void expr_error(startup::ProgramRun& run, const ErrorSite& site,
                             const RuntimeError& error);
[[noreturn]] void undef_error(startup::ProgramRun& run, const ErrorSite& site,
                              const RuntimeError& error);
[[noreturn]] void misc_error(startup::ProgramRun& run, const ErrorSite& site,
                             const RuntimeError& error);
bool open_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error);
[[noreturn]] void db_error(startup::ProgramRun& run, const ErrorSite& site,
                           const RuntimeError& error);
bool print_error(startup::ProgramRun& run, const ErrorSite& site);

// The row-0 message of a handler, without the retry question.
std::string error_message(const ErrorSite& site, const RuntimeError& error);

// Hands an error to its handler; true means "try the operation again". An open that failed for
// want of memory throws std::bad_alloc, which ends the program with "out of memory".
bool handle_error(startup::ProgramRun& run, const ErrorSite& site, const RuntimeError& error);

// Reports an error that escaped every attempt() (named after the routine it left) and ends.
[[noreturn]] void report_uncaught(startup::ProgramRun& run, const RuntimeError& error);

// Ends the program with "multiple errors" on row 0 (an error inside a handler).
[[noreturn]] void multiple_errors(startup::ProgramRun& run);

template <class Operation>
auto attempt(startup::ProgramRun& run, Operation&& operation,
             SourceLine where = SourceLine::current()) -> std::invoke_result_t<Operation&> {
  const ErrorSite site{run.procedure(), where.line()};
  for (;;) {
    try {
      return operation();
    } catch (const RuntimeError& error) {
      if (run.handling_error) multiple_errors(run);
      if (!handle_error(run, site, error)) throw ProgramEnd{1, error_message(site, error)};
    }
  }
}

}  // namespace tarnix::services
